#include "host/vxhost/memoryBudget.h"

#include <string>

#include "host/vxhost/cliError.h"

namespace vxhost {

uint64_t renderBytes(const ClipFormat& format, size_t clipCount) {
  uint64_t frame422 = uint64_t{static_cast<uint32_t>(format.frameWidth)} *
                      static_cast<uint32_t>(format.frameHeight) * 2;
  // Per clip: 1.5 frames as read, the 4:2:2 frame, its field copy and the
  // two fields kept. Output: three fields served, the frame woven with its
  // planar copy, five fields for a sheet.
  uint64_t perClip = frame422 * 3 / 2 + frame422 * 3;
  uint64_t output = frame422 * 3 / 2 + frame422 * 2 + frame422 * 5 / 2;
  return perClip * clipCount + output;
}

void checkMemoryBudget(const ClipFormat& format, size_t clipCount) {
  uint64_t bytes = renderBytes(format, clipCount);
  if (bytes <= kMemoryBudget) return;
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  badInput(std::to_string(format.frameWidth) + "x" + std::to_string(format.frameHeight) +
           " frames need about " + std::to_string(bytes / kMiB) + " MiB to render; at most " +
           std::to_string(kMemoryBudget / kMiB) +
           " MiB are available (scale the clips down, e.g. ffmpeg -vf scale=1920:-2)");
}

}  // namespace vxhost
