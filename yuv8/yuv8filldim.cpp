#include "yuv8/yuv8filldim.h"

#include <string.h>

#include "yuv8/yuv8colors.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

// Every pixel of the run [first, last] of linear indexes: luma in one block,
// then each chroma pair once. The colour is the same everywhere, so writing
// a pair once leaves the bytes that one write per pixel would.
void fillRun(const ImageView* view, int32_t first, int32_t last, const YuvTriple* colour) {
  uint8_t* d = view->data;
  const int32_t plane = view->width * view->height;
  memset(d + first, colour->y, static_cast<uint32_t>(last - first + 1));
  for (int32_t i = first & ~1; i <= last; i += 2) {
    const int32_t c = plane + yuv8PairOffset(i);
    d[c] = colour->u;
    d[c + 8] = colour->v;
  }
}

}  // namespace

void yuv8FillArea(const ImageView* view, const ImageArea* area, const YuvTriple* colour) {
  const int32_t w = view->width;
  if (area->right <= area->left) return;
  for (int32_t o = area->top * w; o < area->bottom * w; o += w) {
    fillRun(view, o + area->left, o + area->right - 1, colour);
  }
}

void yuv8FillAreaBlack(const ImageView* view, const ImageArea* area) {
  yuv8FillArea(view, area, &yuv8Black);
}
