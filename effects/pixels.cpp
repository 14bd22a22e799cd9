#include "effects/pixels.h"

#include <stdlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>
#endif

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

// One row of the area: pixels i0..i0 + cols - 1 of both pictures and their
// levels. Where input 1 is not chosen the row takes keep's bytes: the output
// itself when it already holds input 0, or input 0.
struct PixelsRow {
  const uint8_t *src, *srcChroma, *keep, *keepChroma, *levels;
  uint8_t *dst, *dstChroma;
  int32_t i0, cols, threshold;
};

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

void copyRow(const PixelsRow& r) {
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

#if defined(YUV8_CPU_DISPATCH)
// The threshold as the wide rows compare levels with it, unsigned: clamped
// to a byte (a threshold above 255 is handled apart).
inline char thresholdByte(int32_t t) { return static_cast<char>(t < 0 ? 0 : (t > 255 ? 255 : t)); }

// 32-byte rows for processors with AVX2, chosen at run time, in the images
// as in the library. They walk the row in aligned steps of 32 pixels, whose
// luma and chroma are 32 bytes each at the same offset of their planes; the
// pixels before the first step and after the last go to the 16-byte row.
#define VX_PIXELS_WIDE __attribute__((target("avx2")))

VX_PIXELS_WIDE inline __m256i loadWide(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

VX_PIXELS_WIDE inline void storeWide(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The planes of a row's steps, apart from the PixelsRow: as a value of its
// own it stays in registers across the stores, which could write over the
// row's fields as far as the compiler knows.
struct WidePlanes {
  const uint8_t *levels, *src, *srcChroma, *keep, *keepChroma;
  uint8_t *dst, *dstChroma;
  int32_t i0;
};

// A step of 32 pixels inside the row, blended from both pictures whatever
// it shows: which picture a step comes from changes too often along a row
// for a branch on it to pay. `below` is nonzero exactly in the bytes whose
// level lies below the threshold; a pair keeps when its 16-bit word is zero,
// and packing the words gives U and V of each 16-byte group that group's
// 8 pair decisions (the packing works within each 16-byte half).
VX_PIXELS_WIDE inline void copyWideStep(const WidePlanes& p, int32_t b, __m256i threshold) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i below = _mm256_subs_epu8(threshold, loadWide(p.levels + (b - p.i0)));
  const __m256i keptPixels = _mm256_cmpeq_epi8(below, zero);
  storeWide(p.dst + b, _mm256_blendv_epi8(loadWide(p.src + b), loadWide(p.keep + b), keptPixels));
  const __m256i keptWords = _mm256_cmpeq_epi16(below, zero);
  storeWide(p.dstChroma + b,
            _mm256_blendv_epi8(loadWide(p.srcChroma + b), loadWide(p.keepChroma + b),
                               _mm256_packs_epi16(keptWords, keptWords)));
}

// Pixels first..last of the row by the 16-byte row: the same pairs start
// in it as in the whole row, since first is the row's first pixel or even.
void copyPart(const PixelsRow& r, int32_t first, int32_t last) {
  PixelsRow part = r;
  part.levels = r.levels + (first - r.i0);
  part.i0 = first;
  part.cols = last - first + 1;
  copyRow(part);
}

VX_PIXELS_WIDE void copyRowWide(const PixelsRow& r) {
  const int32_t last = r.i0 + r.cols - 1, t = r.threshold;
  // The head runs before any 32-byte instruction, the tail after the upper
  // halves are clean: 16-byte code never waits on them.
  int32_t b = (r.i0 + 31) & ~31;
  if (b > r.i0) copyPart(r, r.i0, b - 1 < last ? b - 1 : last);
  if (b + 31 <= last) {
    const __m256i threshold = _mm256_set1_epi8(thresholdByte(t));
    // A threshold above 255 chooses every level, which a byte cannot hold:
    // the steps then keep input 1's bytes where a level of 255 is not chosen.
    WidePlanes planes = {r.levels,     r.src, r.srcChroma, r.keep,
                         r.keepChroma, r.dst, r.dstChroma, r.i0};
    if (t > 255) {
      planes.keep = r.src;
      planes.keepChroma = r.srcChroma;
    }
    for (; b + 31 <= last; b += 32) copyWideStep(planes, b, threshold);
    _mm256_zeroupper();
  }
  if (b <= last) copyPart(r, b, last);
}
#endif

#if defined(EFFECT_ROWS_HAVE_AVX512)
// The library's 64-byte rows for processors with AVX-512, chosen at run
// time. They walk the row in aligned steps of 64 pixels, whose luma and
// chroma are 64 bytes each at the same offset of their planes; one bit per
// pixel says which pixels of a step lie in the row and which are chosen.
#define VX_PIXELS_WIDEST __attribute__((target("avx512f,avx512bw,bmi2")))

const uint64_t kEvenPixels = 0x5555555555555555ull;

// The pixels of the step at b that lie in first..last.
inline uint64_t pixelsInRange(int32_t b, int32_t first, int32_t last) {
  const int32_t lo = first > b ? first - b : 0, hi = last - b < 63 ? last - b : 63;
  return (~0ull >> (63 - hi)) & (~0ull << lo);
}

// The chroma bytes of a step from one bit per pair: U and V of pair q of the
// step lie at bytes 16 * (q / 8) + q % 8 and 8 further.
VX_PIXELS_WIDEST inline __mmask64 pairBytes(uint64_t pairs) {
  const uint64_t u = _pdep_u64(pairs, 0x00FF00FF00FF00FFull);
  return u | (u << 8);
}

// One step of a row: input 1 where chosen, keep's bytes where a pixel (or
// a pair starting in the row) is not; a pair takes input 1 when either of
// its pixels is chosen. A keep that is the output itself is not copied.
VX_PIXELS_WIDEST void copyStep(const PixelsRow& r, int32_t b, uint64_t inRow, uint64_t chosen,
                               bool keepIsDst) {
  const uint64_t kept = keepIsDst ? 0 : inRow & ~chosen;
  __m512i luma = _mm512_maskz_loadu_epi8(chosen, r.src + b);
  luma = _mm512_mask_loadu_epi8(luma, kept, r.keep + b);
  _mm512_mask_storeu_epi8(r.dst + b, chosen | kept, luma);
  const uint64_t chosenPairs = _pext_u64(chosen | (chosen >> 1), kEvenPixels);
  const uint64_t keptPairs = keepIsDst ? 0 : _pext_u64(inRow, kEvenPixels) & ~chosenPairs;
  const __mmask64 fromSrc = pairBytes(chosenPairs), fromKeep = pairBytes(keptPairs);
  __m512i chroma = _mm512_maskz_loadu_epi8(fromSrc, r.srcChroma + b);
  chroma = _mm512_mask_loadu_epi8(chroma, fromKeep, r.keepChroma + b);
  _mm512_mask_storeu_epi8(r.dstChroma + b, fromSrc | fromKeep, chroma);
}

VX_PIXELS_WIDEST inline void copyWhole(uint8_t* dst, const uint8_t* src) {
  _mm512_storeu_si512(dst, _mm512_loadu_si512(src));
}

VX_PIXELS_WIDEST inline void blendWhole(uint8_t* dst, const uint8_t* src, const uint8_t* keep,
                                        __mmask64 chosen) {
  _mm512_storeu_si512(
      dst, _mm512_mask_mov_epi8(_mm512_loadu_si512(keep), chosen, _mm512_loadu_si512(src)));
}

// A step of 64 pixels inside the row. One taken whole from one picture
// reads only that one. Otherwise a pair is chosen by the lower level of its
// two pixels: U and V of a 16-byte group share the group's 8 pair levels.
VX_PIXELS_WIDEST inline void copyWholeStep(const PixelsRow& r, int32_t b, __m512i threshold,
                                           uint64_t always, bool keepIsDst) {
  const __m512i levels = _mm512_loadu_si512(r.levels + (b - r.i0));
  const __mmask64 chosen = _mm512_cmplt_epu8_mask(levels, threshold) | always;
  if (chosen == ~0ull) {
    copyWhole(r.dst + b, r.src + b);
    copyWhole(r.dstChroma + b, r.srcChroma + b);
  } else if (chosen == 0) {
    if (keepIsDst) return;
    copyWhole(r.dst + b, r.keep + b);
    copyWhole(r.dstChroma + b, r.keepChroma + b);
  } else {
    blendWhole(r.dst + b, r.src + b, r.keep + b, chosen);
    const __m512i lower = _mm512_min_epu8(levels, _mm512_srli_epi16(levels, 8));
    const __m512i pairLevels = _mm512_and_si512(lower, _mm512_set1_epi16(0xFF));
    const __mmask64 chosenPairs =
        _mm512_cmplt_epu8_mask(_mm512_packus_epi16(pairLevels, pairLevels), threshold) | always;
    blendWhole(r.dstChroma + b, r.srcChroma + b, r.keepChroma + b, chosenPairs);
  }
}

// A step of 64 pixels partly outside the row: only its pixels, and the
// pairs they touch, are read and written.
VX_PIXELS_WIDEST void copyPartStep(const PixelsRow& r, int32_t b, __m512i threshold,
                                   uint64_t always, bool keepIsDst) {
  const int32_t last = r.i0 + r.cols - 1;
  const uint64_t inRow = pixelsInRange(b, r.i0, last);
  // The levels are read only where the row is: before its first pixel
  // they lie outside the mask.
  const __m512i levels = _mm512_maskz_loadu_epi8(inRow, r.levels + (b - r.i0));
  const uint64_t chosen = (_mm512_cmplt_epu8_mask(levels, threshold) | always) & inRow;
  copyStep(r, b, inRow, chosen, keepIsDst);
}

VX_PIXELS_WIDEST void copyRowWidest(const PixelsRow& r) {
  const int32_t last = r.i0 + r.cols - 1, t = r.threshold;
  const __m512i threshold = _mm512_set1_epi8(thresholdByte(t));
  const uint64_t always = t > 255 ? ~0ull : 0;
  const bool keepIsDst = r.keep == r.dst;
  int32_t b = r.i0 & ~63;
  if (b < r.i0) {
    copyPartStep(r, b, threshold, always, keepIsDst);
    b += 64;
  }
  for (; b + 63 <= last; b += 64) copyWholeStep(r, b, threshold, always, keepIsDst);
  if (b <= last) copyPartStep(r, b, threshold, always, keepIsDst);
  // Clean upper halves before narrower code runs after the call.
  _mm256_zeroupper();
}
#endif

void copyRows(const PixelsRow& r, int32_t level) {
#if defined(EFFECT_ROWS_HAVE_AVX512)
  if (level == EFFECT_ROWS_AVX512) {
    copyRowWidest(r);
    return;
  }
#endif
#if defined(YUV8_CPU_DISPATCH)
  if (level == EFFECT_ROWS_AVX2) {
    copyRowWide(r);
    return;
  }
#endif
  (void)level;
  copyRow(r);
}
#else
void copyRows(const PixelsRow& r, int32_t) {
  const int32_t last = r.i0 + r.cols - 1;
  copyLuma(r, r.i0, last);
  copyPairs(r, r.i0 >> 1, last >> 1);
}
#endif

}  // namespace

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
  const int32_t level = effectStateRowLevel(state->rowLevel);
  // Rows as wide as the picture and the mask follow each other in both: one
  // run over all of them ends every pair as the rows would, in turn.
  if (area->left == 0 && cols == stride && w == stride) {
    r.levels = state->pixelsMask;
    r.i0 = area->top * stride;
    r.cols = rows * stride;
    copyRows(r, level);
    return;
  }
  for (int32_t y = 0; y < rows; ++y) {
    r.levels = state->pixelsMask + y * w;
    r.i0 = (area->top + y) * stride + area->left;
    copyRows(r, level);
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
