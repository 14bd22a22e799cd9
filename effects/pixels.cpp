#include "effects/pixels.h"

#include <stdlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "effects/pixelsRows.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

int32_t minimum(int32_t a, int32_t b) { return a < b ? a : b; }

// The block's positions beyond the mask's right or bottom edge are skipped
// without being visited, so a block size far beyond the area costs nothing.
void fillBlock(PixelsState* s, int32_t x0, int32_t y0, int32_t blockWidth, int32_t blockHeight,
               uint8_t level) {
  const int32_t rows = minimum(blockHeight, s->h - y0), cols = minimum(blockWidth, s->w - x0);
  for (int32_t by = 0; by < rows; ++by) {
    for (int32_t bx = 0; bx < cols; ++bx) s->pixelsMask[(y0 + by) * s->w + x0 + bx] = level;
  }
}

bool chosen(const PixelsRow& r, int32_t i) { return r.levels[i - r.i0] < r.threshold; }

void copyLuma(const PixelsRow& r, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) {
    r.dst[i] = chosen(r, i) ? r.src[i] : r.keep[i];
  }
}

// A pair takes input 1's chroma when either of its pixels in the row is
// chosen: both would copy the same pair, so the order does not matter.
// Otherwise a pair that starts in the row takes keep's; one that starts in
// the row above keeps what that row gave it.
void copyPairs(const PixelsRow& r, int32_t p0, int32_t p1) {
  const int32_t last = r.i0 + r.cols - 1;
  for (int32_t p = p0; p <= p1; ++p) {
    const bool left = 2 * p >= r.i0 && chosen(r, 2 * p);
    const bool fromInput1 = left || (2 * p + 1 <= last && chosen(r, 2 * p + 1));
    if (!fromInput1 && 2 * p < r.i0) continue;
    const uint8_t* from = fromInput1 ? r.srcChroma : r.keepChroma;
    const int32_t c = yuv8PairIndexOffset(p);
    r.dstChroma[c] = from[c];
    r.dstChroma[c + 8] = from[c + 8];
  }
}

#if defined(__SSE2__)
__m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The threshold as the levels are compared: as signed bytes offset by 128.
// A threshold above 255 chooses every level: `always` holds all ones then.
struct ThresholdVectors {
  __m128i offsetThreshold, always;
};

ThresholdVectors thresholdVectors(int32_t threshold) {
  const int32_t clamped = threshold < 0 ? 0 : (threshold > 255 ? 255 : threshold);
  return {_mm_set1_epi8(static_cast<char>(clamped ^ 0x80)),
          _mm_set1_epi8(threshold > 255 ? -1 : 0)};
}

// All ones in the bytes whose level lies below the threshold.
inline __m128i chosenBytes(const ThresholdVectors& t, __m128i levels) {
  const __m128i offsetLevels = _mm_xor_si128(levels, _mm_set1_epi8(static_cast<char>(0x80)));
  return _mm_or_si128(_mm_cmpgt_epi8(t.offsetThreshold, offsetLevels), t.always);
}

inline void blendInto(uint8_t* dst, const uint8_t* src, const uint8_t* keep, __m128i choose) {
  const __m128i kept = _mm_andnot_si128(choose, load(keep));
  store(dst, _mm_or_si128(kept, _mm_and_si128(choose, load(src))));
}

#endif

}  // namespace

void pixelsRowsC(const PixelsRow& r) {
  const int32_t last = r.i0 + r.cols - 1;
  copyLuma(r, r.i0, last);
  copyPairs(r, r.i0 >> 1, last >> 1);
}

#if defined(__SSE2__)
void pixelsRowsSse2(const PixelsRow& r) {
  const ThresholdVectors t = thresholdVectors(r.threshold);
  const int32_t last = r.i0 + r.cols - 1;
  int32_t i = r.i0;
  for (; i + 15 <= last; i += 16)
    blendInto(r.dst + i, r.src + i, r.keep + i, chosenBytes(t, load(r.levels + i - r.i0)));
  copyLuma(r, i, last);
  // Whole groups of 8 pairs inside the row: a pair's lower level decides.
  int32_t p = r.i0 >> 1;
  const int32_t head = (((r.i0 + 1) >> 1) + 7) & ~7, p1 = last >> 1;
  copyPairs(r, p, head - 1 < p1 ? head - 1 : p1);
  for (p = head; 2 * p + 15 <= last; p += 8) {
    const __m128i levels = load(r.levels + 2 * p - r.i0);
    const __m128i lower = _mm_min_epu8(levels, _mm_srli_epi16(levels, 8));
    const __m128i pairLevels = _mm_and_si128(lower, _mm_set1_epi16(0xFF));
    blendInto(r.dstChroma + 2 * p, r.srcChroma + 2 * p, r.keepChroma + 2 * p,
              chosenBytes(t, _mm_packus_epi16(pairLevels, pairLevels)));
  }
  copyPairs(r, p, p1);
}
#endif

PixelsRowsKernel* pixelsRowsAt(int32_t level) {
#if defined(YUV8_CPU_DISPATCH)
  if (level >= YUV8_SIMD_AVX2) return pixelsRowsAvx2;
#endif
  (void)level;
#if defined(__SSE2__)
  return pixelsRowsSse2;
#else
  return pixelsRowsC;
#endif
}

int32_t pixelsMakeMask(PixelsState* state, EffectRandom* random, const ImageArea* area,
                       int32_t blockSize) {
  const int32_t w = area->width, h = area->height;
  state->w = w;
  state->h = h;
  // A block narrower than 2 would be 0 lines tall and the loop would not end.
  if (blockSize < 2) blockSize = 2;
  const int32_t half = blockSize / 2;
  if (w <= 0 || h <= 0) {
    // An empty area still gets a (one-byte) mask, so later fields reuse it.
    state->pixelsMask = static_cast<uint8_t*>(malloc(1));
    return state->pixelsMask ? 1 : 0;
  }
  state->pixelsMask = static_cast<uint8_t*>(malloc(static_cast<uint32_t>(w * h)));
  if (!state->pixelsMask) return 0;
  for (int32_t y0 = 0; y0 < h; y0 += half) {
    for (int32_t x0 = 0; x0 < w; x0 += blockSize) {
      fillBlock(state, x0, y0, blockSize, half, static_cast<uint8_t>(effectRand(random) & 255));
    }
  }
  return 1;
}

void pixelsFreeMask(PixelsState* state) {
  if (state->pixelsMask) {
    free(state->pixelsMask);
    state->pixelsMask = 0;
  }
}

namespace {

// The rows of the area that the mask covers, input 1 where chosen and keep's
// bytes elsewhere.
void pixelsRows(const PixelsState* state, int32_t N, int32_t n, int32_t first,
                const ImageView* input1, const ImageView* keep, const ImageView* out,
                const ImageArea* area) {
  const int32_t threshold = (255 * n + 255) / (N - first + 2);
  const int32_t w = state->w, h = state->h;
  // A later area or picture other than the mask's: only what lies inside the
  // mask, the area and both pictures is visited.
  const int32_t rows = minimum(minimum(h, area->height), out->height - area->top);
  const int32_t cols = minimum(minimum(w, area->width), input1->width - area->left);
  const int32_t stride = input1->width;
  PixelsRow r = {input1->data,
                 input1->data + input1->width * input1->height,
                 keep->data,
                 keep->data + keep->width * keep->height,
                 0,
                 out->data,
                 out->data + out->width * out->height,
                 0,
                 cols,
                 threshold};
  if (rows <= 0 || cols <= 0) return;
  PixelsRowsKernel* const copyRows = pixelsRowsAt(yuv8SimdLevel());
  // Rows as wide as the picture and the mask follow each other in both: one
  // run over all of them ends every pair as the rows would, in turn.
  if (area->left == 0 && cols == stride && w == stride) {
    r.levels = state->pixelsMask;
    r.i0 = area->top * stride;
    r.cols = rows * stride;
    copyRows(r);
    return;
  }
  for (int32_t y = 0; y < rows; ++y) {
    r.levels = state->pixelsMask + y * w;
    r.i0 = (area->top + y) * stride + area->left;
    copyRows(r);
  }
}

bool sameSize(const ImageView* a, const ImageView* b) {
  return a->width == b->width && a->height == b->height;
}

}  // namespace

int32_t pixelsRender(PixelsState* state, EffectRandom* random, int32_t first, int32_t N, int32_t n,
                     const ImageView* input1, const ImageView* input0, const ImageView* out,
                     const ImageArea* area, int32_t blockSize) {
  (void)input0;
  if (!state->pixelsMask && !pixelsMakeMask(state, random, area, blockSize)) return 1;
  pixelsRows(state, N, n, first, input1, out, out, area);
  return 0;
}

int32_t pixelsRenderOverInput0(PixelsState* state, EffectRandom* random, int32_t first, int32_t N,
                               int32_t n, const ImageView* input1, const ImageView* input0,
                               const ImageView* out, const ImageArea* area, int32_t blockSize) {
  if (!state->pixelsMask && !pixelsMakeMask(state, random, area, blockSize)) {
    yuv8CopyArea(input0, out, area);
    return 1;
  }
  // Every row starts a new pair only when the area is the whole picture
  // (the first row at pixel 0, each other row after the one above) and the
  // mask reaches over all of it.
  const bool whole = area->left == 0 && area->top == 0 && area->width == out->width &&
                     area->height == out->height && sameSize(input0, out) &&
                     sameSize(input1, out) && state->w >= area->width && state->h >= area->height;
  if (!whole) {
    yuv8CopyArea(input0, out, area);
    pixelsRows(state, N, n, first, input1, out, out, area);
    return 0;
  }
  pixelsRows(state, N, n, first, input1, input0, out, area);
  return 0;
}
