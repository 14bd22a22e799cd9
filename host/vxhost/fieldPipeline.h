// A render on several threads: one thread per clip reads its frames in
// order into buffers of a fixed pool, render workers (one field renderer
// each) render the fields of several output frames at once from the planes
// of those frames straight into the planes of pooled output frames, and the
// calling thread writes the output frames strictly in order. A fixed
// number of frames is in flight at any time, fewer for large frames, so
// memory grows neither with the clips nor much with the threads, and the
// output has the bytes of a render on one thread.
#ifndef VX_HOST_VXHOST_FIELDPIPELINE_H
#define VX_HOST_VXHOST_FIELDPIPELINE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/clips/clip.h"
#include "host/runtime/fieldRenderer.h"

namespace vxhost {

// The output, field by field: `head` fields of clip 0 passed through; the
// use's fields 0..lastField, field n read from clip 0 at head + n and (for a
// transition) from clip 1 at n; then, when tailFrom >= 0, clip `tailInput`
// passed through from field tailFrom on for as long as it has fields of its
// own. Where the use reads past the end of a clip, its last field repeats.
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

// One output frame in the format of clip 0, as made by y4mFrame: its
// bytes; how many of its fields the output has (fewer than a frame holds
// only at the end, the missing field then repeating the first); each
// field's planes, in time order; and which field of the use each is (-1:
// passed through).
struct OutputFrame {
  const FrameBytes* bytes = nullptr;
  int32_t fields = 0;
  PlanarField planes[2];
  int32_t useFields[2] = {-1, -1};
};

// Takes every output frame in order on the calling thread. May throw; the
// pipeline then stops.
using FrameWriter = std::function<void(const OutputFrame& frame)>;

// Frames in flight and the workers' own copies of fields take at most
// this many bytes, whatever the number of threads asked for, unless even
// one worker with kLeastFrames of each kind takes more: at 1080i three
// workers on a transition, which keeps a render within 64 MiB.
constexpr uint64_t kInFlightBytes = uint64_t{54} << 20;

// Runs the schedule with one worker per renderer (fewer where
// pipelineSlots finds that they do not fit). Throws CliError after every
// thread has stopped: bad input for a clip that cannot be read, a failed
// operator for a field that does not render. The clips (all of one size
// and either all interlaced or all progressive) are used only by their
// reader threads until it returns, and only through readFrame.
PipelineResult runFieldPipeline(std::vector<std::unique_ptr<ClipSource>>& clips,
                                const FieldSchedule& schedule,
                                std::vector<std::unique_ptr<FieldRenderer>>& renderers,
                                const FrameWriter& write, uint64_t inFlightBytes = kInFlightBytes);

// Render workers, and frames in flight: output frames, and frames of each
// clip (beyond the frames that lie between the fields of one output frame
// reading it).
struct PipelineSlots {
  size_t workers = 0;
  size_t outputFrames = 0;
  size_t clipFrames = 0;
};

// The fewest frames of either kind that keep a render going: one written
// (or read) while another is rendered.
constexpr size_t kLeastFrames = 2;

// Up to `threads` workers on `clips` clips of the format, with frames
// enough for a field to render on every worker and a frame more to be read
// and written meanwhile: as many workers as fit `inFlightBytes`, at least
// one.
PipelineSlots pipelineSlots(size_t threads, const ClipFormat& format, size_t clips,
                            uint64_t inFlightBytes);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_FIELDPIPELINE_H
