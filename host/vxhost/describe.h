// vxhost list and vxhost info: operators described from their tag lists.
#ifndef VX_HOST_VXHOST_DESCRIBE_H
#define VX_HOST_VXHOST_DESCRIBE_H

#include <string>

#include "host/runtime/loadedOperator.h"

namespace vxhost {

// "block-size 8..25 (16)" or "direction bottom-left|top-left|... (bottom-left)".
std::string paramSummary(const ParamInfo& param);
// "transition" or "effect", with the operator's summary if known.
std::string kindOf(const LoadedOperator& op);

int listCommand(int argc, char** argv);
int infoCommand(int argc, char** argv);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_DESCRIBE_H
