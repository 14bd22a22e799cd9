// The property names of a vxfx service: the operator's parameters and the
// module's own, which it reads, and the ones MLT and the editors keep on
// every service, which it leaves alone. Any other name is most likely a
// slip (`dirction=top-right`) that would otherwise be ignored without a word.
#ifndef VX_INTEGRATIONS_MLT_PROPERTYNAMES_H
#define VX_INTEGRATIONS_MLT_PROPERTYNAMES_H

#include <string>

#include "include/vxfx.h"

namespace integration {

// The MLT property of an operator's parameter: its word, except that a map
// parameter answers to "resource", the name MLT's own wipes give their map.
inline const char* propertyName(const VxfxParamInfo& param) {
  return param.kind == VXFX_PARAM_MAP ? "resource" : param.name;
}

// The module's own properties, on every service beside the operator's.
constexpr const char* kSeedProperty = "seed";
constexpr const char* kProgressiveProperty = "progressive";

// The warning for a property named `name` on a service running `info`:
// "" for a name the service reads or MLT or an editor sets, else one line
// naming it, with the nearest name the service reads when it is a slip.
std::string unknownPropertyWarning(const std::string& name, const VxfxOperatorInfo& info);

}  // namespace integration

#endif  // VX_INTEGRATIONS_MLT_PROPERTYNAMES_H
