// A render on several threads: one thread per clip reads its fields in
// order, render workers (one field renderer each) render several fields of
// the use at once, and the calling thread writes every picture strictly in
// order. A fixed number of pictures is in flight at any time, so memory
// does not grow with the clips, and the output has the bytes of a render
// on one thread.
#ifndef VX_HOST_VXHOST_FIELDPIPELINE_H
#define VX_HOST_VXHOST_FIELDPIPELINE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/clips/clip.h"
#include "host/runtime/fieldRenderer.h"

namespace vxhost {

// The output, picture by picture: `head` fields of clip 0 passed through;
// the use's fields 0..lastField, field n read from clip 0 at head + n and
// (for a transition) from clip 1 at n; then, when tailFrom >= 0, clip
// `tailInput` passed through from field tailFrom on for as long as it has
// fields of its own.
struct FieldSchedule {
  int64_t head = 0;
  int32_t lastField = 1;
  int32_t useInputs = 2;
  int64_t tailFrom = -1;
  size_t tailInput = 0;
};

struct PipelineResult {
  double renderSeconds = 0;  // summed over the workers
  int32_t fieldsRendered = 0;
};

// Takes every output picture in order on the calling thread: the use's
// field index for a rendered one, -1 for one passed through. May throw; the
// pipeline then stops.
using PictureWriter = std::function<void(int32_t useField, const Picture& picture)>;

// Runs the schedule with one worker per renderer. Throws CliError after
// every thread has stopped: bad input for a clip that cannot be read, a
// failed operator for a field that does not render. The clips are used only
// by their reader threads until it returns.
PipelineResult runFieldPipeline(std::vector<std::unique_ptr<ClipSource>>& clips,
                                const FieldSchedule& schedule,
                                std::vector<std::unique_ptr<FieldRenderer>>& renderers,
                                const PictureWriter& write);

// Pictures in flight for `workers` workers when each picture's inputs and
// output take `slotBytes`: one per worker and eight more, fewer for very
// large pictures, never below three.
size_t pipelineSlots(size_t workers, uint64_t slotBytes);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_FIELDPIPELINE_H
