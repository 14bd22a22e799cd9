// Shotcut's filter files of the effects: meta.qml names the filter and its
// MLT service in the list of filters, ui.qml holds its controls. Shotcut
// reads them from a folder per filter under its qml/filters.
#ifndef VX_INTEGRATIONS_EDITORS_SHOTCUTFILES_H
#define VX_INTEGRATIONS_EDITORS_SHOTCUTFILES_H

#include <string>

#include "include/vxfx.h"

namespace editors {

// The filter's folder name, vxfx_<name>, which is also the id a project
// names it by (its shotcut:filter property).
std::string shotcutFolder(const VxfxOperatorInfo& info);
std::string shotcutMeta(const VxfxOperatorInfo& info);
std::string shotcutUi(const VxfxOperatorInfo& info);

}  // namespace editors

#endif  // VX_INTEGRATIONS_EDITORS_SHOTCUTFILES_H
