// Parameter settings from the command line, with a hint for a misspelt name.
#ifndef VX_HOST_VXHOST_PARAMSETTING_H
#define VX_HOST_VXHOST_PARAMSETTING_H

#include <string>

#include "host/runtime/loadedOperator.h"

namespace vxhost {

// Sets "NAME=VALUE" (the name in any case); throws CliError (bad input),
// naming the nearest parameter for a misspelt one.
void setParamWithHint(LoadedOperator& op, const std::string& assignment);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_PARAMSETTING_H
