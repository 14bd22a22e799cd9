#include "effects/alpha.h"

#include <stdlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "effects/alphaRows.h"
#include "yuv8/yuv8Crop.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

const uint32_t kLastByte = ALPHA_MASK_SIZE - 1;

uint32_t maskByte(const uint8_t* mask, uint32_t k) { return mask[k < kLastByte ? k : kLastByte]; }

int32_t areaIsEmpty(const ImageArea* area) {
  return area->right <= area->left || area->bottom <= area->top;
}

// The stretched mask is only valid for the picture shape, the area and the
// direction it was made for: it holds no values outside that area.
int32_t scaledMaskFits(const AlphaState* s, int32_t w, int32_t h, const ImageArea* area,
                       int32_t reverse) {
  const ImageArea* made = &s->alphaScaledArea;
  return s->alphaScaledMask && s->alphaScaledSize == w * h && s->alphaScaledWidth == w &&
         s->alphaScaledHeight == h && s->alphaScaledReverse == reverse &&
         made->left == area->left && made->top == area->top && made->right == area->right &&
         made->bottom == area->bottom;
}

// Fills the area's bytes of a new stretched mask; 0 when it cannot be made.
int32_t buildScaledMask(AlphaState* s, const uint8_t* mask, int32_t w, int32_t h,
                        const ImageArea* area, int32_t reverse) {
  alphaFreeMask(s);
  if (!mask) return 0;
  uint8_t* scaled = static_cast<uint8_t*>(malloc(static_cast<uint32_t>(w * h)));
  if (!scaled) return 0;
  s->alphaScaledMask = scaled;
  s->alphaScaledSize = w * h;
  s->alphaScaledReverse = reverse;
  s->alphaScaledWidth = w;
  s->alphaScaledHeight = h;
  s->alphaScaledArea = *area;

  AlphaScale scale;
  alphaScaleOf(w, h, &scale);
  AlphaPoint point;
  for (int32_t y = area->top; y < area->bottom; ++y) {
    // Reverse mirrors the mask top to bottom over the picture.
    const int32_t maskY = reverse ? h - 1 - y : y;
    for (int32_t x = area->left; x < area->right; ++x) {
      alphaLocate(&scale, x, maskY, &point);
      scaled[y * w + x] = alphaSample(mask, &scale, &point);
    }
  }
  return 1;
}

const uint8_t* chromaPlane(const ImageView* view) {
  return view->data + view->width * view->height;
}

uint8_t pickByte(const AlphaField& f, int32_t m, uint8_t a, uint8_t b, const uint8_t* crop) {
  if (m < f.threshold) return a;
  return m >= f.bandEnd ? b : crop[(a + b) >> 1];
}

// Pairs p0..p1 of a row ending at pixel i1. Pixel by pixel, left to right,
// a pair would end up as written for its last pixel in the row: its odd
// pixel, or the row's last pixel when that is even.
void chromaPairs(const AlphaField& f, int32_t p0, int32_t p1, int32_t i1) {
  for (int32_t p = p0; p <= p1; ++p) {
    const int32_t decider = 2 * p + 1 < i1 ? 2 * p + 1 : i1;
    const int32_t m = f.mask[decider], u = yuv8PairIndexOffset(p);
    f.workChroma[u] = pickByte(f, m, f.aChroma[u], f.bChroma[u], yuv8CropC);
    f.workChroma[u + 8] = pickByte(f, m, f.aChroma[u + 8], f.bChroma[u + 8], yuv8CropC);
  }
}

#if defined(__SSE2__)
// Sixteen bytes at a time, the same choice as pickByte. The limits are
// compared as signed bytes, offset by 128; a limit above 255 is beyond every
// byte: its "below" is all ones, kept in `always`.
struct AlphaVectors {
  __m128i threshold, bandEnd, thresholdAlways, bandEndAlways;
};

__m128i limitVector(int32_t limit) {
  const int32_t clamped = limit < 0 ? 0 : (limit > 255 ? 255 : limit);
  return _mm_set1_epi8(static_cast<char>(clamped ^ 0x80));
}

AlphaVectors alphaVectors(const AlphaField& f) {
  return {limitVector(f.threshold), limitVector(f.bandEnd),
          _mm_set1_epi8(f.threshold > 255 ? -1 : 0), _mm_set1_epi8(f.bandEnd > 255 ? -1 : 0)};
}

__m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// All ones in the bytes of the offset mask below the offset limit, or everywhere.
inline __m128i below(__m128i offsetMask, __m128i limit, __m128i always) {
  return _mm_or_si128(_mm_cmpgt_epi8(limit, offsetMask), always);
}

inline __m128i blend(__m128i choose, __m128i x, __m128i y) {
  return _mm_or_si128(_mm_and_si128(choose, x), _mm_andnot_si128(choose, y));
}

inline __m128i pickVector(const AlphaVectors& v, __m128i m, __m128i a, __m128i b, __m128i lo,
                          __m128i hi) {
  const __m128i offsetMask = _mm_xor_si128(m, _mm_set1_epi8(static_cast<char>(0x80)));
  // (a + b) >> 1: the rounded-up average less the dropped half.
  const __m128i odd = _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1));
  const __m128i mean = _mm_min_epu8(_mm_max_epu8(_mm_sub_epi8(_mm_avg_epu8(a, b), odd), lo), hi);
  const __m128i inBand = below(offsetMask, v.bandEnd, v.bandEndAlways);
  const __m128i beforeA = below(offsetMask, v.threshold, v.thresholdAlways);
  return blend(beforeA, a, blend(inBand, mean, b));
}
#endif

}  // namespace

void alphaLumaBytes(const AlphaField& f, int32_t i0, int32_t i1) {
  for (int32_t i = i0; i <= i1; ++i) f.work[i] = pickByte(f, f.mask[i], f.a[i], f.b[i], yuv8CropY);
}

int32_t alphaHeadPairs(const AlphaField& f, int32_t i0, int32_t i1) {
  const int32_t head = (((i0 + 1) >> 1) + 7) & ~7, p1 = i1 >> 1;
  chromaPairs(f, i0 >> 1, head - 1 < p1 ? head - 1 : p1, i1);
  return head;
}

void alphaRowsC(const AlphaField& f, int32_t i0, int32_t i1) {
  alphaLumaBytes(f, i0, i1);
  chromaPairs(f, i0 >> 1, i1 >> 1, i1);
}

#if defined(__SSE2__)
// Whole groups inside the row decide by their odd pixels: U and V of a
// group share the 8 odd mask bytes.
void alphaChromaTailSse2(const AlphaField& f, int32_t p, int32_t i1) {
  const AlphaVectors v = alphaVectors(f);
  const __m128i lo = _mm_set1_epi8(16), chromaHi = _mm_set1_epi8(static_cast<char>(240));
  for (; 2 * p + 15 <= i1; p += 8) {
    const __m128i odd = _mm_srli_epi16(load(f.mask + 2 * p), 8);
    const __m128i m = _mm_packus_epi16(odd, odd);
    const int32_t u = 2 * p;
    store(f.workChroma + u,
          pickVector(v, m, load(f.aChroma + u), load(f.bChroma + u), lo, chromaHi));
  }
  chromaPairs(f, p, i1 >> 1, i1);
}

void alphaRowsSse2(const AlphaField& f, int32_t i0, int32_t i1) {
  const AlphaVectors v = alphaVectors(f);
  const __m128i lo = _mm_set1_epi8(16), lumaHi = _mm_set1_epi8(static_cast<char>(235));
  int32_t i = i0;
  for (; i + 15 <= i1; i += 16) {
    store(f.work + i, pickVector(v, load(f.mask + i), load(f.a + i), load(f.b + i), lo, lumaHi));
  }
  alphaLumaBytes(f, i, i1);
  alphaChromaTailSse2(f, alphaHeadPairs(f, i0, i1), i1);
}
#endif

AlphaRowsKernel* alphaRowsAt(int32_t level) {
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
  // Its pair masks take BMI2's bit deposits and extracts.
  if (level >= YUV8_SIMD_AVX512 && yuv8CpuHas(YUV8_CPU_BMI2)) return alphaRowsAvx512;
#endif
#if defined(YUV8_CPU_DISPATCH)
  if (level >= YUV8_SIMD_AVX2) return alphaRowsAvx2;
#endif
  (void)level;
#if defined(__SSE2__)
  return alphaRowsSse2;
#else
  return alphaRowsC;
#endif
}

void alphaScaleOf(int32_t w, int32_t h, AlphaScale* scale) {
  scale->sx = static_cast<uint32_t>(1000 * w / ALPHA_MASK_WIDTH);
  scale->sy = static_cast<uint32_t>(1000 * h / ALPHA_MASK_HEIGHT);
  // 285 for every width of 56 or more; narrower pictures keep the formula.
  scale->stride = scale->sx ? static_cast<uint32_t>(1000 * w) / scale->sx : ALPHA_MASK_WIDTH;
}

void alphaLocate(const AlphaScale* scale, int32_t x, int32_t y, AlphaPoint* point) {
  const uint32_t ux = static_cast<uint32_t>(x) * 1000u, uy = static_cast<uint32_t>(y) * 1000u;
  point->mx = ux / scale->sx;
  point->my = uy / scale->sy;
  // Equal to 1024000*x/sx - 1024*mx, without the product that overflows
  // 32 bits beyond 4194 pixels.
  point->fx = 1024u * (ux % scale->sx) / scale->sx;
  point->fy = 1024u * (uy % scale->sy) / scale->sy;
}

uint8_t alphaSample(const uint8_t* mask, const AlphaScale* scale, const AlphaPoint* p) {
  const uint32_t k = p->my * scale->stride + p->mx;
  // The last mask row has no row below it: it stands in for itself.
  const uint32_t below = p->my + 1 < ALPHA_MASK_HEIGHT ? k + ALPHA_MASK_WIDTH : k;
  const uint32_t top = (1024u - p->fx) * maskByte(mask, k) + p->fx * maskByte(mask, k + 1);
  const uint32_t bottom =
      (1024u - p->fx) * maskByte(mask, below) + p->fx * maskByte(mask, below + 1);
  return static_cast<uint8_t>(((1024u - p->fy) * top + p->fy * bottom) >> 20);
}

void alphaFreeMask(AlphaState* state) {
  if (state->alphaScaledMask) {
    free(state->alphaScaledMask);
    state->alphaScaledMask = 0;
    state->alphaScaledSize = 0;
  }
}

AlphaField alphaFieldOf(const uint8_t* mask, int32_t fields, int32_t n, const ImageView* incoming,
                        const ImageView* outgoing, const ImageView* work, int32_t reverse) {
  const ImageView* a = reverse ? outgoing : incoming;
  const ImageView* b = reverse ? incoming : outgoing;
  AlphaField f;
  f.a = a->data;
  f.aChroma = chromaPlane(a);
  f.b = b->data;
  f.bChroma = chromaPlane(b);
  f.mask = mask;
  f.work = work->data;
  f.workChroma = work->data + work->width * work->height;
  f.threshold = 255 * (reverse ? fields - n : n) / fields;
  f.bandEnd = f.threshold + 255 / fields;
  return f;
}

int32_t alphaRender(AlphaState* state, const uint8_t* mask, int32_t first, int32_t N, int32_t n,
                    const ImageView* incoming, const ImageView* outgoing, const ImageView* work,
                    const ImageArea* area, int32_t reverse) {
  // The driver never passes N below 1; a stray call must still not divide by zero.
  const int32_t fields = N - first > 0 ? N - first : 1;
  const int32_t w = work->width, h = work->height;
  if (areaIsEmpty(area)) return 0;
  if (!scaledMaskFits(state, w, h, area, reverse) &&
      !buildScaledMask(state, mask, w, h, area, reverse)) {
    return 1;
  }

  const AlphaField f =
      alphaFieldOf(state->alphaScaledMask, fields, n, incoming, outgoing, work, reverse);
  AlphaRowsKernel* const rows = alphaRowsAt(yuv8SimdLevel());
  // Rows as wide as the picture follow each other: one run over all of them
  // ends every pair as the rows would, in turn.
  if (area->left == 0 && area->right == w) {
    rows(f, area->top * w, area->bottom * w - 1);
    return 0;
  }
  // Rows top to bottom: a pair shared across two rows ends up as the lower row writes it.
  for (int32_t o = area->top * w; o < area->bottom * w; o += w) {
    rows(f, o + area->left, o + area->right - 1);
  }
  return 0;
}
