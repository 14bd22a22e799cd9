// One use of an operator, driven as a host drives it: BEGIN, one RENDER per
// field 0..lastField in order, END (also after a failed render).
#ifndef VX_HOST_RUNTIME_OPERATORUSE_H
#define VX_HOST_RUNTIME_OPERATORUSE_H

#include <functional>
#include <string>

#include "host/runtime/fieldServer.h"
#include "host/runtime/loadedOperator.h"

namespace vxhost {

struct UsePlan {
  int32_t lastField = 1;
  FieldArea area;  // every field's area; must lie inside the pictures
  InputSource input;
  // Receives each rendered field in order; false (with a reason) stops the use.
  std::function<bool(int32_t fieldIndex, Picture& output, std::string* error)> output;
  // Called after each field with the number of fields done (may be empty).
  std::function<void(int32_t fieldsDone)> progress;
};

enum class UseOutcome { kDone, kRenderFailed, kContractViolation, kOutputFailed };

struct UseResult {
  UseOutcome outcome = UseOutcome::kDone;
  int32_t field = -1;        // the field at which the use stopped
  std::string message;       // one line, empty when done
  double renderSeconds = 0;  // time spent in RENDER calls
  int32_t fieldsRendered = 0;
};

UseResult runUse(LoadedOperator& op, FieldServer& server, const UsePlan& plan);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_OPERATORUSE_H
