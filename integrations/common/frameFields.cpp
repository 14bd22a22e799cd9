/*
 * Splits a packed 4:2:2 frame into field pictures that point into the frame's own bytes, and maps
 * a frame's place in a use to field indices.
 */
#include "integrations/common/frameFields.h"

#include <algorithm>
#include <climits>

namespace integration {

int framePictures(uint8_t* image, VxfxLayout layout, int width, int height, FrameScan scan,
                  VxfxPicture fields[2]) {
  const ptrdiff_t line = static_cast<ptrdiff_t>(width) * 2;
  if (scan == FrameScan::kProgressive) {
    fields[0] = VxfxPicture{layout, width, height, {image, nullptr, nullptr}, {line, 0, 0}};
    return 1;
  }
  const int firstLine = scan == FrameScan::kTopFieldFirst ? 0 : 1;
  for (int k = 0; k < 2; ++k) {
    uint8_t* start = image + ((firstLine + k) % 2) * line;
    fields[k] = VxfxPicture{layout, width, height / 2, {start, nullptr, nullptr}, {2 * line, 0, 0}};
  }
  return 2;
}

UseFields useFields(int64_t position, int64_t length, bool interlaced) {
  // Length is held to INT_MAX/2 so frames*2-1 fits an int; 3 interlaced frames at position 1 give
  // lastField 5 and firstField 2.
  const int64_t frames = std::clamp<int64_t>(length, 1, INT_MAX / 2);
  const int64_t at = std::clamp<int64_t>(position, 0, frames - 1);
  const int64_t perFrame = interlaced ? 2 : 1;
  return UseFields{static_cast<int>(frames * perFrame - 1), static_cast<int>(at * perFrame)};
}

}  // namespace integration
