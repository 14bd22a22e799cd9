// Plain reference paths for tests: the area copies and the run copy within
// an area one pixel or one pair at a time, as the library defines them.
#ifndef VX_TESTS_SUPPORT_REFERENCECOPY_H
#define VX_TESTS_SUPPORT_REFERENCECOPY_H

#include <cstdint>

#include "yuv8/yuv8Alloc.h"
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

// Source columns sx0..sx1 of area row sy onto area row dy from column dx0,
// left to right, each pixel skipped alone when either column leaves the area;
// chroma in the row form, a byte past either buffer's end neither read nor written.
inline void refCopyLineInArea(const ImageView* src, const ImageView* dst, const ImageArea& area,
                              int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy) {
  auto inRows = [&area](int32_t y) { return y >= area.top && y < area.bottom; };
  auto inColumns = [&area](int32_t x) { return x >= area.left && x < area.right; };
  auto rowChroma = [](const ImageView* v, int32_t x, int32_t y) {
    return v->width * v->height + y * v->width + (x & ~15) + ((x >> 1) & 7);
  };
  const int32_t syA = area.top + sy, dyA = area.top + dy;
  if (!inRows(syA) || !inRows(dyA)) return;
  const int32_t sEnd = yuv8FieldSize(src->width, src->height);
  const int32_t dEnd = yuv8FieldSize(dst->width, dst->height);
  for (int32_t k = 0; k <= sx1 - sx0; ++k) {
    const int32_t sx = area.left + sx0 + k, dx = area.left + dx0 + k;
    if (!inColumns(sx) || !inColumns(dx)) continue;
    dst->data[dyA * dst->width + dx] = src->data[syA * src->width + sx];
    const int32_t su = rowChroma(src, sx, syA), du = rowChroma(dst, dx, dyA);
    if (su < sEnd && du < dEnd) dst->data[du] = src->data[su];
    if (su + 8 < sEnd && du + 8 < dEnd) dst->data[du + 8] = src->data[su + 8];
  }
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_REFERENCECOPY_H
