// The MLT property of an operator's parameter: its word, except that a map
// parameter answers to "resource", the name MLT's own wipes give their map.
#ifndef VX_INTEGRATIONS_MLT_PROPERTYNAME_H
#define VX_INTEGRATIONS_MLT_PROPERTYNAME_H

#include "include/vxfx.h"

namespace integration {

inline const char* propertyName(const VxfxParamInfo& param) {
  return param.kind == VXFX_PARAM_MAP ? "resource" : param.name;
}

}  // namespace integration

#endif  // VX_INTEGRATIONS_MLT_PROPERTYNAME_H
