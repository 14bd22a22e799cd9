// A field picture owned by the host: the module's buffer layout (luma plane,
// then chroma in groups of 8 U and 8 V bytes per 16 linear pixel indexes),
// with the chroma plane's rounding bytes zero.
#ifndef VX_HOST_RUNTIME_PICTURE_H
#define VX_HOST_RUNTIME_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxhost {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bytes;

  Picture() = default;
  // A black picture (luma 16, chroma 128) with zero rounding bytes.
  Picture(int32_t w, int32_t h);

  size_t lumaSize() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  uint8_t* luma(int32_t x, int32_t y) { return &bytes[static_cast<size_t>(y) * width + x]; }
  const uint8_t* luma(int32_t x, int32_t y) const {
    return &bytes[static_cast<size_t>(y) * width + x];
  }
  // U byte of the chroma pair holding pixel (x, y); V is 8 bytes further.
  size_t chromaOffset(int32_t x, int32_t y) const {
    size_t i = static_cast<size_t>(y) * width + x;
    return lumaSize() + (i & ~size_t{15}) + ((i >> 1) & 7);
  }
};

// A field's area in picture coordinates; inside the picture when valid.
struct FieldArea {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The sums are 64-bit: any 32-bit corner plus extent is compared exactly.
inline bool areaInside(const FieldArea& a, int32_t width, int32_t height) {
  return a.x >= 0 && a.y >= 0 && a.width >= 0 && a.height >= 0 && int64_t{a.x} + a.width <= width &&
         int64_t{a.y} + a.height <= height;
}

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_PICTURE_H
