#include "yuv8/yuv8filldim.h"

#include <string.h>

#include "yuv8/yuv8colors.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

// Chroma pairs p0..p1 <- (u, v): whole groups of 8 pairs as one 16-byte
// pattern, the partial groups at either end pair by pair.
void fillPairs(uint8_t* chroma, int32_t p0, int32_t p1, uint8_t u, uint8_t v) {
  uint8_t group[16];
  memset(group, u, 8);
  memset(group + 8, v, 8);
  int32_t p = p0;
  for (; p <= p1 && (p & 7); ++p) {
    const int32_t c = yuv8PairIndexOffset(p);
    chroma[c] = u;
    chroma[c + 8] = v;
  }
  for (; p + 7 <= p1; p += 8) memcpy(chroma + 2 * p, group, 16);
  for (; p <= p1; ++p) {
    const int32_t c = yuv8PairIndexOffset(p);
    chroma[c] = u;
    chroma[c + 8] = v;
  }
}

// Every pixel of the run [first, last] of linear indexes: luma in one block,
// then each chroma pair once. The colour is the same everywhere, so writing
// a pair once leaves the bytes that one write per pixel would.
void fillRun(const ImageView* view, int32_t first, int32_t last, const YuvTriple* colour) {
  uint8_t* d = view->data;
  memset(d + first, colour->y, static_cast<uint32_t>(last - first + 1));
  fillPairs(d + view->width * view->height, first >> 1, last >> 1, colour->u, colour->v);
}

}  // namespace

void yuv8FillArea(const ImageView* view, const ImageArea* area, const YuvTriple* colour) {
  const int32_t w = view->width;
  if (area->right <= area->left || area->bottom <= area->top) return;
  if (area->left == 0 && area->right == w) {
    // Whole rows follow each other: one run.
    fillRun(view, area->top * w, area->bottom * w - 1, colour);
    return;
  }
  for (int32_t o = area->top * w; o < area->bottom * w; o += w) {
    fillRun(view, o + area->left, o + area->right - 1, colour);
  }
}

void yuv8FillAreaBlack(const ImageView* view, const ImageArea* area) {
  yuv8FillArea(view, area, &yuv8Black);
}
