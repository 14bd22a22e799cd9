// One use of an operator as vxhost plans it, whatever renders it: the last
// field, the area, where input fields come from and where output goes.
#ifndef VX_HOST_RUNTIME_USEPLAN_H
#define VX_HOST_RUNTIME_USEPLAN_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "host/runtime/picture.h"

namespace vxhost {

// The picture of `input` at `fieldIndex`, or null when there is none.
using InputSource = std::function<const Picture*(int32_t input, int32_t fieldIndex)>;

// A 4:2:2 field as planes: Y lines of `width` bytes, U and V lines of
// width / 2, each plane with its own stride (a field of an interlaced frame
// steps over the other field's lines).
struct PlanarField {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* planes[3] = {};
  ptrdiff_t strides[3] = {};
};

// Field `fieldIndex` of `input` as planes; false where the input has only
// its picture.
using PlaneSource = std::function<bool(int32_t input, int32_t fieldIndex, PlanarField* field)>;
// Where rendered field `fieldIndex` goes as planes; false to take a picture.
using PlaneTarget = std::function<bool(int32_t fieldIndex, PlanarField* field)>;

struct UsePlan {
  int32_t lastField = 1;
  FieldArea area;  // every field's area; must lie inside the pictures
  InputSource input;
  // Optional, for a backend that reads planes: asked first, so that a field
  // the input holds as planes is never converted to a picture.
  PlaneSource inputPlanes;
  // Optional, for a backend that writes planes: asked right before field n
  // renders. A field rendered into those planes reaches `output` as an
  // empty picture.
  PlaneTarget outputPlanes;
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
  double renderSeconds = 0;  // time spent rendering
  int32_t fieldsRendered = 0;
};

// Records that the use stopped at field n.
inline void stopUse(UseResult* use, UseOutcome outcome, int32_t n, std::string message) {
  use->outcome = outcome;
  use->field = n;
  use->message = std::move(message);
}

// Hands rendered field n to the plan's output, then reports progress; false,
// with the use stopped there, when the output refuses it.
inline bool deliverField(const UsePlan& plan, int32_t n, Picture& output, UseResult* use) {
  std::string error;
  if (!plan.output(n, output, &error)) {
    stopUse(use, UseOutcome::kOutputFailed, n, error);
    return false;
  }
  use->fieldsRendered = n + 1;
  if (plan.progress) plan.progress(n + 1);
  return true;
}

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_USEPLAN_H
