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

void setBytes(uint8_t* chroma, int32_t first, int32_t last, uint8_t value) {
  memset(chroma + first, value, static_cast<uint32_t>(last - first + 1));
}

// Chroma pairs p0..p1 <- one byte for U and V alike: the first group's V,
// the groups between and the last group's U follow each other, so three
// blocks.
void fillPairsOneByte(uint8_t* chroma, int32_t p0, int32_t p1, uint8_t value) {
  const int32_t u0 = yuv8PairIndexOffset(p0), u1 = yuv8PairIndexOffset(p1);
  if ((p0 >> 3) == (p1 >> 3)) {
    setBytes(chroma, u0, u1, value);
    setBytes(chroma, u0 + 8, u1 + 8, value);
    return;
  }
  setBytes(chroma, u0, u0 | 7, value);
  setBytes(chroma, u0 + 8, u1, value);
  setBytes(chroma, (u1 & ~15) + 8, u1 + 8, value);
}

// Every pixel of the run [first, last] of linear indexes: luma in one block,
// then each chroma pair once. The colour is the same everywhere, so writing
// a pair once leaves the bytes that one write per pixel would.
void fillRun(const ImageView* view, int32_t first, int32_t last, const YuvTriple* colour) {
  uint8_t* d = view->data;
  memset(d + first, colour->y, static_cast<uint32_t>(last - first + 1));
  uint8_t* chroma = d + view->width * view->height;
  if (colour->u == colour->v) {
    fillPairsOneByte(chroma, first >> 1, last >> 1, colour->u);
  } else {
    fillPairs(chroma, first >> 1, last >> 1, colour->u, colour->v);
  }
}

// Runs [first, end) of linear indexes, a run that starts where the pending
// one ends joining it.
struct PendingRun {
  const ImageView* view;
  const YuvTriple* colour;
  int32_t first, end;

  void add(int32_t from, int32_t to) {
    if (to <= from) return;
    if (from != end) {
      flush();
      first = from;
    }
    end = to;
  }
  void flush() {
    if (end > first) fillRun(view, first, end - 1, colour);
    first = end = 0;
  }
};

int32_t lesser(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t greater(int32_t a, int32_t b) { return a > b ? a : b; }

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

void yuv8FillAreaAround(const ImageView* view, const ImageArea* area, const CornerRect* covered,
                        int32_t count, const YuvTriple* colour) {
  const int32_t w = view->width;
  if (area->right <= area->left || area->bottom <= area->top) return;
  PendingRun run = {view, colour, 0, 0};
  for (int32_t y = area->top; y < area->bottom; ++y) {
    // The covered spans of this row, clipped to the area, left to right.
    int32_t from[2], to[2], spans = 0;
    for (int32_t r = 0; r < count && r < 2; ++r) {
      const CornerRect& c = covered[r];
      if (y < c.y0 || y > c.y1) continue;
      const int32_t a = greater(c.x0, area->left), b = lesser(c.x1 + 1, area->right);
      if (b <= a) continue;
      from[spans] = a;
      to[spans] = b;
      if (spans == 1 && a < from[0]) {
        from[1] = from[0];
        to[1] = to[0];
        from[0] = a;
        to[0] = b;
      }
      ++spans;
    }
    const int32_t row = y * w;
    int32_t x = area->left;
    for (int32_t k = 0; k < spans; ++k) {
      run.add(row + x, row + from[k]);
      x = greater(x, to[k]);
    }
    run.add(row + x, row + area->right);
  }
  run.flush();
}
