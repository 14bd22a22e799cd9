#include "yuv8/yuv8fastcopyfulllinedim.h"

#include <string.h>

#include "yuv8/yuv8fastcopyline.h"

namespace {

int32_t maximum(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t minimum(int32_t a, int32_t b) { return a < b ? a : b; }
bool outside(int32_t v, int32_t limit) { return v < 0 || v >= limit; }

}  // namespace

void yuv8CopyArea(const ImageView* src, const ImageView* dst, const ImageArea* area) {
  const int32_t w = src->width;
  const int32_t x0 = area->left, x1 = area->right;
  if (x1 <= x0 || area->bottom <= area->top) return;
  // Equal indexes on both sides: each row's luma is one block and its chroma
  // the pairs its pixels touch, including pairs shared with pixels just
  // outside the area, which one pixel copy at a time would copy too.
  const uint8_t* sc = src->data + src->width * src->height;
  uint8_t* dc = dst->data + dst->width * dst->height;
  if (x0 == 0 && x1 == w) {
    // Whole rows follow each other: one block of luma and one run of pairs.
    const int32_t first = area->top * w, last = area->bottom * w - 1;
    memcpy(dst->data + first, src->data + first, static_cast<uint32_t>(last - first + 1));
    yuv8CopyPairs(sc, dc, first >> 1, last >> 1);
    return;
  }
  for (int32_t o = area->top * w; o < area->bottom * w; o += w) {
    memcpy(dst->data + o + x0, src->data + o + x0, static_cast<uint32_t>(x1 - x0));
    yuv8CopyPairs(sc, dc, (o + x0) >> 1, (o + x1 - 1) >> 1);
  }
}

void yuv8CopyAreaColumn(const ImageView* src, const ImageView* dst, const ImageArea* area,
                        int32_t c, int32_t d) {
  const int32_t w = dst->width;
  const int32_t sx = area->left + c, dx = area->left + d;
  if (outside(sx, w) || outside(dx, w)) return;
  // The source index uses dst's width too: on a smaller source, rows whose
  // index would fall past the source's luma plane are left out.
  const int32_t srcPixels = src->width * src->height;
  const int32_t y0 = maximum(area->top, 0), y1 = minimum(area->bottom, dst->height);
  for (int32_t y = y0; y < y1; ++y) {
    if (y * w + sx >= srcPixels) break;
    yuv8CopyPixel(src, y * w + sx, dst, y * w + dx);
  }
}

void yuv8CopyAreaRow(const ImageView* src, const ImageView* dst, const ImageArea* area, int32_t r,
                     int32_t s) {
  const int32_t sy = area->top + r, dy = area->top + s;
  if (outside(sy, src->height) || outside(dy, dst->height)) return;
  const int32_t x0 = maximum(area->left, 0);
  const int32_t x1 = minimum(area->right, minimum(src->width, dst->width));
  for (int32_t x = x0; x < x1; ++x)
    yuv8CopyPixel(src, sy * src->width + x, dst, dy * dst->width + x);
}
