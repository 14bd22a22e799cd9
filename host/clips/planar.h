// Planar 4:2:2 pictures (what Y4M carries) and their conversions: from the
// other chroma layouts, to and from the module's field layout, splitting
// frames into fields and weaving them back.
#ifndef VX_HOST_CLIPS_PLANAR_H
#define VX_HOST_CLIPS_PLANAR_H

#include <cstdint>
#include <vector>

#include "host/runtime/picture.h"

namespace vxhost {

// Y plane width x height, U and V planes (width / 2) x height; width even.
struct Planar422 {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> y, u, v;

  Planar422() = default;
  Planar422(int32_t w, int32_t h);
  size_t chromaWidth() const { return static_cast<size_t>(width / 2); }
};

enum class ChromaLayout { k420, k422, k444 };

// Converts one frame's planes (as read: chroma planes of the layout's size)
// to 4:2:2. Interlaced 4:2:0 takes each field's chroma from its own lines.
Planar422 toPlanar422(ChromaLayout layout, bool interlaced, int32_t width, int32_t height,
                      const uint8_t* y, const uint8_t* u, const uint8_t* v);

// Lines parity, parity + 2, ... of a frame (parity 0: top field).
Planar422 fieldOfFrame(const Planar422& frame, int32_t parity);
// Writes a field's lines into a frame at lines parity, parity + 2, ...
void weaveField(const Planar422& field, int32_t parity, Planar422* frame);

Picture pictureOfPlanar(const Planar422& planar);
Planar422 planarOfPicture(const Picture& picture);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_PLANAR_H
