// Plain reference paths for tests: the area copies one pixel or one pair at
// a time, as yuv8CopyArea and yuv8CopyAreaToField are defined.
#ifndef VX_TESTS_SUPPORT_REFERENCECOPY_H
#define VX_TESTS_SUPPORT_REFERENCECOPY_H

#include <cstdint>

#include "yuv8/yuv8Types.h"
#include "yuv8/yuv8fastcopyline.h"

namespace vxtest {

// Every pixel of the area, both indexes in src's width.
inline void refCopyArea(const ImageView* src, const ImageView* dst, const ImageArea& area) {
  const int32_t w = src->width;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) yuv8CopyPixel(src, y * w + x, dst, y * w + x);
}

// The field's area luma, and the pair of every area column stepped by 2 from
// the first column; `source` has the field's width and height.
inline void refCopyAreaToField(const ImageView* source, const FieldImage& field) {
  const int32_t w = field.width;
  for (int32_t r = field.areaY; r < field.areaY + field.areaHeight; ++r) {
    for (int32_t c = field.areaX; c < field.areaX + field.areaWidth; ++c)
      field.data[r * w + c] = source->data[r * w + c];
    for (int32_t c = field.areaX; c < field.areaX + field.areaWidth; c += 2) {
      const int32_t u = yuv8ChromaIndex(w, field.height, r * w + c);
      field.data[u] = source->data[u];
      field.data[u + 8] = source->data[u + 8];
    }
  }
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_REFERENCECOPY_H
