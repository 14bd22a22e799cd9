// One use of an operator, driven as a host drives it: BEGIN, one RENDER per
// field 0..lastField in order, END (also after a failed render).
#ifndef VX_HOST_RUNTIME_OPERATORUSE_H
#define VX_HOST_RUNTIME_OPERATORUSE_H

#include <functional>
#include <string>

#include "host/runtime/fieldServer.h"
#include "host/runtime/loadedOperator.h"
#include "host/runtime/usePlan.h"

namespace vxhost {

UseResult runUse(LoadedOperator& op, FieldServer& server, const UsePlan& plan);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_OPERATORUSE_H
