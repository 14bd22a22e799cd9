#include "yuv8/yuv8fastcopyfullline.h"

#include <string.h>

#include "yuv8/yuv8Alloc.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

int32_t minimum(int32_t a, int32_t b) { return a < b ? a : b; }
bool outside(int32_t v, int32_t limit) { return v < 0 || v >= limit; }

}  // namespace

void yuv8CopyImage(const ImageView* src, const ImageView* dst) {
  const int32_t size =
      minimum(yuv8FieldSize(src->width, src->height), yuv8FieldSize(dst->width, dst->height));
  if (size > 0) memcpy(dst->data, src->data, static_cast<uint32_t>(size));
}

void yuv8CopyFullColumn(const ImageView* src, const ImageView* dst, int32_t c, int32_t d) {
  const int32_t w = dst->width;
  if (outside(c, w) || outside(d, w)) return;
  // The source index uses dst's width too: on a smaller source, rows whose
  // index would fall past the source's luma plane are left out.
  const int32_t srcPixels = src->width * src->height;
  for (int32_t y = 0; y < dst->height; ++y) {
    if (y * w + c >= srcPixels) break;
    yuv8CopyPixel(src, y * w + c, dst, y * w + d);
  }
}

void yuv8CopyFullRow(const ImageView* src, const ImageView* dst, int32_t r, int32_t s) {
  if (outside(r, src->height) || outside(s, dst->height)) return;
  const int32_t n = minimum(dst->width, src->width);
  for (int32_t x = 0; x < n; ++x) yuv8CopyPixel(src, r * src->width + x, dst, s * dst->width + x);
}
