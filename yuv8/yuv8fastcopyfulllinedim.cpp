#include "yuv8/yuv8fastcopyfulllinedim.h"

#include "yuv8/yuv8fastcopyline.h"

void yuv8CopyArea(const ImageView* src, const ImageView* dst, const ImageArea* area) {
  const int32_t w = src->width;
  const int32_t x0 = area->left, x1 = area->right;
  for (int32_t o = area->top * w; o < area->bottom * w; o += w) {
    for (int32_t x = x0; x < x1; ++x) yuv8CopyPixel(src, o + x, dst, o + x);
  }
}
