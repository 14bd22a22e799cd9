#include "yuv8/yuv8filldim.h"

#include "yuv8/yuv8colors.h"
#include "yuv8/yuv8fastcopyline.h"

void yuv8FillArea(const ImageView* view, const ImageArea* area, const YuvTriple* colour) {
  const int32_t w = view->width;
  for (int32_t o = area->top * w; o < area->bottom * w; o += w) {
    for (int32_t x = area->left; x < area->right; ++x) yuv8PutPixel(view, o + x, colour);
  }
}

void yuv8FillAreaBlack(const ImageView* view, const ImageArea* area) {
  yuv8FillArea(view, area, &yuv8Black);
}
