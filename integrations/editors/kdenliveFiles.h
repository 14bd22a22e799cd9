// Kdenlive's description files of the operators: what its lists of
// compositions and effects show and the widgets of each parameter. A file
// whose id is an MLT service's replaces what Kdenlive would make of that
// service's metadata; one of type "hidden" keeps the service off the lists.
#ifndef VX_INTEGRATIONS_EDITORS_KDENLIVEFILES_H
#define VX_INTEGRATIONS_EDITORS_KDENLIVEFILES_H

#include <string>

#include "include/vxfx.h"

namespace editors {

// The folder under Kdenlive's data the operator's files go in:
// "transitions" or "effects".
const char* kdenliveFolder(const VxfxOperatorInfo& info);
// The file name and text of the description of the MLT service vxfx.<name>.
std::string kdenliveFileName(const VxfxOperatorInfo& info);
std::string kdenliveDescription(const VxfxOperatorInfo& info);
// The file name and text that hide the frei0r copy frei0r.vxfx_<name>, the
// same operator through MLT's frei0r module, from Kdenlive's lists.
std::string kdenliveHiddenFileName(const VxfxOperatorInfo& info);
std::string kdenliveHiddenFrei0r(const VxfxOperatorInfo& info);

}  // namespace editors

#endif  // VX_INTEGRATIONS_EDITORS_KDENLIVEFILES_H
