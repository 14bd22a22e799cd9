// Planar 4:2:2 pictures (what Y4M carries) and their conversions: from the
// other chroma layouts, to and from the module's field layout, and the
// planes of one field of a frame.
#ifndef VX_HOST_CLIPS_PLANAR_H
#define VX_HOST_CLIPS_PLANAR_H

#include <cstdint>
#include <vector>

#include "host/runtime/picture.h"
#include "host/runtime/usePlan.h"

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
// into `out` (4:2:2, sized to the frame; its buffers are reused).
// Interlaced 4:2:0 takes each field's chroma from its own lines.
void toPlanar422(ChromaLayout layout, bool interlaced, int32_t width, int32_t height,
                 const uint8_t* y, const uint8_t* u, const uint8_t* v, Planar422* out);

// Lines parity, parity + 2, ... of a frame (parity 0: top field).
Planar422 fieldOfFrame(const Planar422& frame, int32_t parity);

// The planes of a whole picture (written through only where the picture
// is the caller's to change), and of the field of a frame's planes that
// starts at line `parity` (0 top, 1 bottom).
PlanarField planesOf(const Planar422& picture);
PlanarField fieldOfPlanes(const PlanarField& frame, int32_t parity);

// Row by row: planes into a field-layout picture (sized to them, rounding
// bytes zero; its buffer is reused), a picture into planes of its size, and
// planes into planes of one size.
void pictureFromPlanes(const PlanarField& planes, Picture* picture);
void planesFromPicture(const Picture& picture, const PlanarField& planes);
void copyPlanes(const PlanarField& from, const PlanarField& to);

Picture pictureOfPlanar(const Planar422& planar);
Planar422 planarOfPicture(const Picture& picture);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_PLANAR_H
