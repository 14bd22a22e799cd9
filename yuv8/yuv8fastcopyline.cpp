#include "yuv8/yuv8fastcopyline.h"

#include <string.h>

#include "yuv8/yuv8PairRun.h"

namespace {

void copyBytes(const uint8_t* s, uint8_t* d, int32_t first, int32_t last) {
  memcpy(d + first, s + first, static_cast<uint32_t>(last - first + 1));
}

// One picture as the run copies address it: chroma in the row form, bounded
// by the end of the buffer.
struct RowFormPicture {
  uint8_t* data;
  int32_t width;
  int32_t chroma;  // offset of the chroma plane
  int32_t end;     // buffer size
};

RowFormPicture rowForm(const ImageView* view) {
  return {view->data, view->width, view->width * view->height,
          yuv8FieldBytes(view->width, view->height)};
}

int32_t rowChromaIndex(const RowFormPicture& p, int32_t x, int32_t y) {
  return p.chroma + y * p.width + (x & ~15) + ((x >> 1) & 7);
}

// U, then V of pixel (sx, sy)'s pair onto pixel (dx, dy)'s; a byte whose
// row-form address lies past either buffer's end is skipped.
void copyRowFormChroma(const RowFormPicture& src, int32_t sx, int32_t sy, const RowFormPicture& dst,
                       int32_t dx, int32_t dy) {
  const int32_t su = rowChromaIndex(src, sx, sy), du = rowChromaIndex(dst, dx, dy);
  if (su < src.end && du < dst.end) dst.data[du] = src.data[su];
  if (su + 8 < src.end && du + 8 < dst.end) dst.data[du + 8] = src.data[su + 8];
}

// Luma, then chroma of pixel (sx, sy) to (dx, dy); coordinates lie inside the pictures.
void copyRowFormPixel(const RowFormPicture& src, int32_t sx, int32_t sy, const RowFormPicture& dst,
                      int32_t dx, int32_t dy) {
  dst.data[dy * dst.width + dx] = src.data[sy * src.width + sx];
  copyRowFormChroma(src, sx, sy, dst, dx, dy);
}

int32_t maximum(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t minimum(int32_t a, int32_t b) { return a < b ? a : b; }

// Whether every chroma byte of row y up to column x lies inside the buffer.
bool rowFormReaches(const RowFormPicture& p, int32_t x, int32_t y) {
  return rowChromaIndex(p, x, y) + 8 < p.end;
}

// Chroma of the run's pixels k = first..last (columns sx0 + k onto dx0 + k).
// One pixel at a time, a destination pair ends up as its last pixel in the
// run writes it: its odd pixel, or the run's last when that is even. The odd
// pixels read the source pairs one constant number of pairs along, so all but
// that last pair are one shifted pair run. Where some bytes of the row lie
// past a buffer's end, the earlier pixel's copy may be the one that stays, so
// every pixel copies.
void copyRunChroma(const RowFormPicture& s, int32_t sx0, int32_t sy, const RowFormPicture& d,
                   int32_t dx0, int32_t dy, int32_t first, int32_t last) {
  if (!rowFormReaches(s, sx0 + last, sy) || !rowFormReaches(d, dx0 + last, dy)) {
    for (int32_t k = first; k <= last; ++k) copyRowFormChroma(s, sx0 + k, sy, d, dx0 + k, dy);
    return;
  }
  const int32_t srcRow = s.chroma + sy * s.width, shift = sx0 - dx0;
  const int32_t dFirst = dx0 + first, dLast = dx0 + last;
  const int32_t lastOddPair = (dLast & 1) ? dLast >> 1 : (dLast >> 1) - 1;
  yuv8CopyShiftedPairs(s.data + srcRow, s.end - srcRow, d.data + d.chroma + dy * d.width,
                       dFirst >> 1, lastOddPair, (shift + 1) >> 1);
  if (!(dLast & 1)) copyRowFormChroma(s, sx0 + last, sy, d, dLast, dy);
}

bool outside(int32_t v, int32_t limit) { return v < 0 || v >= limit; }

void copyRun(const ImageView* src, const ImageView* dst, int32_t sx0, int32_t sy, int32_t sx1,
             int32_t dx0, int32_t dy, bool backward) {
  const int32_t n = sx1 - sx0 + 1;
  if (n <= 0) return;
  if (outside(sy, src->height) || outside(dy, dst->height)) return;
  const RowFormPicture s = rowForm(src), d = rowForm(dst);
  for (int32_t step = 0; step < n; ++step) {
    const int32_t k = backward ? n - 1 - step : step;
    const int32_t sx = sx0 + k, dx = dx0 + k;
    if (outside(dx, dst->width) || outside(sx, src->width)) continue;
    copyRowFormPixel(s, sx, sy, d, dx, dy);
  }
}

}  // namespace

void yuv8GetPixel(const ImageView* view, int32_t i, YuvTriple* triple) {
  const uint8_t* d = view->data;
  int32_t c = yuv8ChromaIndex(view->width, view->height, i);
  triple->y = d[i];
  triple->u = d[c];
  triple->v = d[c + 8];
}

void yuv8PutPixel(const ImageView* view, int32_t i, const YuvTriple* triple) {
  uint8_t* d = view->data;
  int32_t c = yuv8ChromaIndex(view->width, view->height, i);
  d[i] = triple->y;
  d[c] = triple->u;
  d[c + 8] = triple->v;
}

void yuv8CopyPixel(const ImageView* src, int32_t srcIndex, const ImageView* dst, int32_t dstIndex) {
  yuv8CopyPixelInPlanes(src->data, src->width * src->height, srcIndex, dst->data,
                        dst->width * dst->height, dstIndex);
}

void yuv8CopyPairs(const uint8_t* srcChroma, uint8_t* dstChroma, int32_t p0, int32_t p1) {
  if (p1 < p0) return;
  const int32_t u0 = yuv8PairIndexOffset(p0), u1 = yuv8PairIndexOffset(p1);
  if ((p0 >> 3) == (p1 >> 3)) {
    copyBytes(srcChroma, dstChroma, u0, u1);
    copyBytes(srcChroma, dstChroma, u0 + 8, u1 + 8);
    return;
  }
  // The first group's V, the groups between and the last group's U are one run.
  copyBytes(srcChroma, dstChroma, u0, u0 | 7);
  copyBytes(srcChroma, dstChroma, u0 + 8, u1);
  copyBytes(srcChroma, dstChroma, (u1 & ~15) + 8, u1 + 8);
}

void yuv8CopyPixelRun(const ImageView* src, int32_t si, const ImageView* dst, int32_t di,
                      int32_t count) {
  if (count <= 0) return;
  memcpy(dst->data + di, src->data + si, static_cast<uint32_t>(count));
  // Pixel by pixel, a destination pair ends up as its odd pixel writes it,
  // or the run's last pixel when that one is even. The odd pixels read the
  // source pairs one constant number of pairs along: all pairs but that last
  // one are one shifted pair run.
  const int32_t sPlane = src->width * src->height, dPlane = dst->width * dst->height;
  const int32_t last = di + count - 1;
  const int32_t lastOddPair = (last & 1) ? last >> 1 : (last >> 1) - 1;
  const int32_t shift = (si - di + 1) >> 1;
  if (yuv8PixelRunMovesGroups(si, di)) {
    // 8 pairs along is one group of 16 bytes along.
    yuv8CopyPairs(src->data + sPlane + 2 * shift, dst->data + dPlane, di >> 1, lastOddPair);
  } else {
    yuv8CopyShiftedPairs(src->data + sPlane, yuv8FieldBytes(src->width, src->height) - sPlane,
                         dst->data + dPlane, di >> 1, lastOddPair, shift);
  }
  if (!(last & 1)) yuv8CopyPairInPlanes(src->data, sPlane, si + count - 1, dst->data, dPlane, last);
}

void yuv8CopyPixelRelative(const ImageView* src, int32_t srcOffset, const ImageView* dst,
                           int32_t dstOffset, const int32_t* origin) {
  const int32_t x = origin[0], y = origin[1];
  yuv8CopyPixel(src, y * src->width + x + srcOffset, dst, y * dst->width + x + dstOffset);
}

void yuv8CopyLineForward(const ImageView* src, const ImageView* dst, int32_t sx0, int32_t sy,
                         int32_t sx1, int32_t dx0, int32_t dy) {
  copyRun(src, dst, sx0, sy, sx1, dx0, dy, /*backward=*/false);
}

void yuv8CopyLineBackward(const ImageView* src, const ImageView* dst, int32_t sx0, int32_t sy,
                          int32_t sx1, int32_t dx0, int32_t dy) {
  copyRun(src, dst, sx0, sy, sx1, dx0, dy, /*backward=*/true);
}

void yuv8CopyLine(const ImageView* src, const ImageView* dst, int32_t sx0, int32_t sy, int32_t sx1,
                  int32_t dx0, int32_t dy) {
  // A run moving right is copied from its right end, so within one row every
  // source pixel is read before the run overwrites it.
  if (sx0 < dx0) {
    yuv8CopyLineBackward(src, dst, sx0, sy, sx1, dx0, dy);
  } else {
    yuv8CopyLineForward(src, dst, sx0, sy, sx1, dx0, dy);
  }
}

void yuv8CopyLineRelative(const ImageView* src, const ImageView* dst, const ImageArea* area,
                          int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy) {
  const int32_t x0 = area->left, y0 = area->top;
  yuv8CopyLine(src, dst, x0 + sx0, y0 + sy, x0 + sx1, x0 + dx0, y0 + dy);
}

void yuv8CopyLineInArea(const ImageView* src, const ImageView* dst, const ImageArea* area,
                        int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy) {
  const int32_t x0 = area->left, y0 = area->top, x1 = area->right, y1 = area->bottom;
  const int32_t sxa = x0 + sx0, dxa = x0 + dx0, sya = y0 + sy, dya = y0 + dy;
  if (sya < y0 || sya >= y1 || dya < y0 || dya >= y1) return;
  // The run's pixels whose source and destination columns both lie in the area.
  const int32_t first = maximum(0, x0 - minimum(sxa, dxa));
  const int32_t last = minimum(sx1 - sx0, x1 - 1 - maximum(sxa, dxa));
  if (last < first) return;
  const RowFormPicture s = rowForm(src), d = rowForm(dst);
  memcpy(d.data + dya * d.width + dxa + first, s.data + sya * s.width + sxa + first,
         static_cast<uint32_t>(last - first + 1));
  copyRunChroma(s, sxa, sya, d, dxa, dya, first, last);
}

void yuv8CopyColumn(const ImageView* src, const ImageView* dst, int32_t sx, int32_t sy0,
                    int32_t sy1, int32_t dx, int32_t dy0) {
  const int32_t n = sy1 - sy0 + 1;
  if (outside(sx, src->width) || outside(dx, dst->width)) return;
  const RowFormPicture s = rowForm(src), d = rowForm(dst);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t sy = sy0 + k, dy = dy0 + k;
    if (outside(dy, dst->height) || outside(sy, src->height)) continue;
    copyRowFormPixel(s, sx, sy, d, dx, dy);
  }
}
