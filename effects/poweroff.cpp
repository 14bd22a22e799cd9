#include "effects/poweroff.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "effects/effectMath.h"
#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8colors.h"
#include "yuv8/yuv8fastcopyline.h"
#include "yuv8/yuv8filldim.h"

namespace {

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Bytes [first, last] of d raised by gain (0..255), stopping at 255.
void raiseBytes(uint8_t* d, int32_t first, int32_t last, int32_t gain) {
  int32_t i = first;
#ifdef __SSE2__
  const __m128i g = _mm_set1_epi8(static_cast<char>(gain));
  for (; i + 15 <= last; i += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(d + i);
    _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), g));
  }
#endif
  for (; i <= last; ++i) {
    const int32_t v = d[i] + gain;
    d[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
  }
}

// U and V of the chroma pairs p0..p1 raised by gain; nothing when p1 < p0.
void raisePairs(uint8_t* chroma, int32_t p0, int32_t p1, int32_t gain) {
  if (p1 < p0) return;
  const int32_t u0 = yuv8PairIndexOffset(p0), u1 = yuv8PairIndexOffset(p1);
  if ((p0 >> 3) == (p1 >> 3)) {
    raiseBytes(chroma, u0, u1, gain);
    raiseBytes(chroma, u0 + 8, u1 + 8, gain);
    return;
  }
  // The first group's V, the groups between and the last group's U are one run.
  raiseBytes(chroma, u0, u0 | 7, gain);
  raiseBytes(chroma, u0 + 8, u1, gain);
  raiseBytes(chroma, (u1 & ~15) + 8, u1 + 8, gain);
}

// Adds gain to Y, U and V of every pixel of the band. Raising a byte by the
// gain and stopping at 255, once per pixel, leaves the same byte in any
// order: the pairs with both pixels in a line's run are raised by twice the
// gain, a pair cut by either end of the run by the gain once (a pair that
// spans two lines of an odd-width picture is raised once in each).
void brighten(const ImageView* out, const ImageArea* area, int32_t topBand, int32_t sideBand,
              int32_t gain) {
  const int32_t W = area->width, H = area->height, w = out->width;
  uint8_t* chroma = out->data + w * out->height;
  const int32_t twice = gain * 2 > 255 ? 255 : gain * 2;
  for (int32_t y = topBand; y < H - topBand; ++y) {
    const int32_t row = (area->top + y) * w + area->left;
    const int32_t first = row + sideBand, last = row + W - sideBand - 1;
    if (last < first) continue;
    raiseBytes(out->data, first, last, gain);
    if (first & 1) raisePairs(chroma, first >> 1, first >> 1, gain);
    raisePairs(chroma, (first + 1) >> 1, ((last + 1) >> 1) - 1, twice);
    if (!(last & 1)) raisePairs(chroma, last >> 1, last >> 1, gain);
  }
}

// Input 0 squeezed by about dH lines and dH / 2 columns around the centre.
// hh stays within 0..H so that a field index below 0 cannot widen the band
// beyond the area.
void collapse(Yuv8StretchTables* tables, int32_t L, int32_t n, const ImageView* input0,
              const ImageView* out, const ImageArea* area) {
  const int32_t W = area->width, H = area->height;
  const double shrink = 3.0 * (n + 1) / (L + 2);
  const int32_t hh = clampTo(effectTruncate(H * (1.0 - shrink)), 0, H);
  const int32_t dH = H - hh, topBand = dH / 2, sideBand = dH / 4;
  const CornerRect src = {0, 0, W - 1, H - 1};
  const CornerRect dst = {sideBand, topBand, W - 1 - sideBand, H - 1 - topBand};
  yuv8StretchRectInArea(tables, input0, &src, out, &dst, area);
  const float f = static_cast<float>(3.0 * (n + 1) / (L + 1));
  brighten(out, area, topBand, sideBand, clampTo(effectTruncate(f * 255.0), 0, 255));
}

// The white line on the area's middle line, centred, clipped to the area.
void drawLine(int32_t L, int32_t n, int32_t third, const ImageView* out, const ImageArea* area) {
  const int32_t W = area->width, H = area->height;
  const float g = static_cast<float>(1.0 - (n - third) / (L / 3.0));
  const int32_t hw = effectTruncate(g * static_cast<double>((W - H) / 2));
  if (hw <= 0 || H <= 0) return;
  const int32_t from = clampTo(W / 2 - hw, 0, W), to = clampTo(W / 2 + hw, 0, W);
  const int32_t row = (area->top + H / 2) * out->width + area->left;
  for (int32_t x = from; x < to; ++x) yuv8PutPixel(out, row + x, &yuv8White);
}

}  // namespace

int32_t poweroffRender(Yuv8StretchTables* tables, int32_t first, int32_t N, int32_t n,
                       const ImageView* input0, const ImageView* out, const ImageArea* area) {
  const int32_t L = N - first, third = L / 3;
  yuv8FillArea(out, area, &yuv8Black);
  if (n < third) {
    collapse(tables, L, n, input0, out, area);
  } else if (n < 2 * third) {
    drawLine(L, n, third, out, area);
  }
  return 0;
}
