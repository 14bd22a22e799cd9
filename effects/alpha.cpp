#include "effects/alpha.h"

#include <stdlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>
#endif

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

// The pictures of one render, each with the start of its own chroma plane,
// and the mask values that pick input a, input b or their mean.
struct AlphaField {
  const uint8_t *a, *aChroma, *b, *bChroma, *mask;
  uint8_t *work, *workChroma;
  int32_t threshold, bandEnd;
};

const uint8_t* chromaPlane(const ImageView* view) {
  return view->data + view->width * view->height;
}

// Input a below the threshold, input b from the band's end, the clamped mean
// in between (the band is empty when bandEnd <= threshold).
uint8_t pickByte(const AlphaField& f, int32_t m, uint8_t a, uint8_t b, const uint8_t* crop) {
  if (m < f.threshold) return a;
  return m >= f.bandEnd ? b : crop[(a + b) >> 1];
}

void lumaBytes(const AlphaField& f, int32_t i0, int32_t i1) {
  for (int32_t i = i0; i <= i1; ++i) f.work[i] = pickByte(f, f.mask[i], f.a[i], f.b[i], yuv8CropY);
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

// The pairs of a row (pixels i0..i1) before its first whole group of 8;
// returns that group's first pair.
int32_t rowHeadPairs(const AlphaField& f, int32_t i0, int32_t i1) {
  const int32_t head = (((i0 + 1) >> 1) + 7) & ~7, p1 = i1 >> 1;
  chromaPairs(f, i0 >> 1, head - 1 < p1 ? head - 1 : p1, i1);
  return head;
}

// The pairs of a row ending at pixel i1 from pair p on, p starting a group.
// Whole groups inside the row decide by their odd pixels: U and V of a
// group share the 8 odd mask bytes.
void chromaRow(const AlphaField& f, const AlphaVectors& v, int32_t p, int32_t i1) {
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

void renderRow(const AlphaField& f, int32_t i0, int32_t i1) {
  const AlphaVectors v = alphaVectors(f);
  const __m128i lo = _mm_set1_epi8(16), lumaHi = _mm_set1_epi8(static_cast<char>(235));
  int32_t i = i0;
  for (; i + 15 <= i1; i += 16) {
    store(f.work + i, pickVector(v, load(f.mask + i), load(f.a + i), load(f.b + i), lo, lumaHi));
  }
  lumaBytes(f, i, i1);
  chromaRow(f, v, rowHeadPairs(f, i0, i1), i1);
}

#if defined(YUV8_CPU_DISPATCH)
// 32-byte rows for processors with AVX2, chosen at run time: the same
// choice as pickVector.
#define VX_ALPHA_WIDE __attribute__((target("avx2")))

struct AlphaWideVectors {
  __m256i threshold, bandEnd, thresholdAlways, bandEndAlways, lo, hi;
};

VX_ALPHA_WIDE AlphaWideVectors alphaWideVectors(const AlphaField& f, uint8_t hi) {
  const int32_t t = f.threshold < 0 ? 0 : (f.threshold > 255 ? 255 : f.threshold);
  const int32_t e = f.bandEnd < 0 ? 0 : (f.bandEnd > 255 ? 255 : f.bandEnd);
  return {_mm256_set1_epi8(static_cast<char>(t ^ 0x80)),
          _mm256_set1_epi8(static_cast<char>(e ^ 0x80)),
          _mm256_set1_epi8(f.threshold > 255 ? -1 : 0),
          _mm256_set1_epi8(f.bandEnd > 255 ? -1 : 0),
          _mm256_set1_epi8(16),
          _mm256_set1_epi8(static_cast<char>(hi))};
}

VX_ALPHA_WIDE inline __m256i loadWide(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

VX_ALPHA_WIDE inline __m256i pickWide(const AlphaWideVectors& v, __m256i m, const uint8_t* aBytes,
                                      const uint8_t* bBytes) {
  const __m256i a = loadWide(aBytes), b = loadWide(bBytes);
  const __m256i offsetMask = _mm256_xor_si256(m, _mm256_set1_epi8(static_cast<char>(0x80)));
  const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1));
  const __m256i mean =
      _mm256_min_epu8(_mm256_max_epu8(_mm256_sub_epi8(_mm256_avg_epu8(a, b), odd), v.lo), v.hi);
  const __m256i inBand = _mm256_or_si256(_mm256_cmpgt_epi8(v.bandEnd, offsetMask), v.bandEndAlways);
  const __m256i beforeA =
      _mm256_or_si256(_mm256_cmpgt_epi8(v.threshold, offsetMask), v.thresholdAlways);
  return _mm256_blendv_epi8(_mm256_blendv_epi8(b, mean, inBand), a, beforeA);
}

VX_ALPHA_WIDE void renderRowWide(const AlphaField& f, int32_t i0, int32_t i1) {
  const AlphaWideVectors luma = alphaWideVectors(f, 235), chroma = alphaWideVectors(f, 240);
  int32_t i = i0;
  for (; i + 31 <= i1; i += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(f.work + i),
                        pickWide(luma, loadWide(f.mask + i), f.a + i, f.b + i));
  }
  // Clean upper halves before 16-byte code runs: without it every later
  // SSE instruction, here and after the call, would wait on them.
  _mm256_zeroupper();
  lumaBytes(f, i, i1);
  // Two whole groups of 8 pairs at a time, each deciding by its 8 odd mask
  // bytes for U and V alike; the packing works within each 16-byte half.
  int32_t p = rowHeadPairs(f, i0, i1);
  for (; 2 * p + 31 <= i1; p += 16) {
    const __m256i odd = _mm256_srli_epi16(loadWide(f.mask + 2 * p), 8);
    const int32_t u = 2 * p;
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(f.workChroma + u),
        pickWide(chroma, _mm256_packus_epi16(odd, odd), f.aChroma + u, f.bChroma + u));
  }
  _mm256_zeroupper();
  chromaRow(f, alphaVectors(f), p, i1);
}
#endif

#if defined(EFFECT_ROWS_HAVE_AVX512)
// The library's 64-byte rows for processors with AVX-512, chosen at run
// time. They walk pixels i0..i1 in aligned steps of 64 pixels, whose luma
// and chroma are 64 bytes each at the same offset of their planes; one bit
// per pixel says which pixels of a step lie in i0..i1 and what they show.
#define VX_ALPHA_WIDEST __attribute__((target("avx512f,avx512bw,bmi2")))

const uint64_t kEvenPixels = 0x5555555555555555ull, kOddPixels = ~kEvenPixels;

// The pixels of the step at b that lie in i0..i1.
inline uint64_t pixelsInRange(int32_t b, int32_t i0, int32_t i1) {
  const int32_t lo = i0 > b ? i0 - b : 0, hi = i1 - b < 63 ? i1 - b : 63;
  return (~0ull >> (63 - hi)) & (~0ull << lo);
}

// Per pair of the step, the bit of the pixel that decides it: its odd
// pixel, or its even one where the odd one lies beyond i1.
VX_ALPHA_WIDEST inline uint64_t deciders(uint64_t bits, uint64_t oddInRange) {
  return (_pext_u64(bits, kOddPixels) & oddInRange) | (_pext_u64(bits, kEvenPixels) & ~oddInRange);
}

// The chroma bytes of a step from one bit per pair: U and V of pair q of the
// step lie at bytes 16 * (q / 8) + q % 8 and 8 further.
VX_ALPHA_WIDEST inline __mmask64 pairBytes(uint64_t pairs) {
  const uint64_t u = _pdep_u64(pairs, 0x00FF00FF00FF00FFull);
  return u | (u << 8);
}

struct AlphaWidestVectors {
  __m512i threshold, bandEnd, lo, lumaHi, chromaHi;
  uint64_t thresholdAlways, bandEndAlways;
};

VX_ALPHA_WIDEST AlphaWidestVectors alphaWidestVectors(const AlphaField& f) {
  const int32_t t = f.threshold < 0 ? 0 : (f.threshold > 255 ? 255 : f.threshold);
  const int32_t e = f.bandEnd < 0 ? 0 : (f.bandEnd > 255 ? 255 : f.bandEnd);
  return {_mm512_set1_epi8(static_cast<char>(t)),
          _mm512_set1_epi8(static_cast<char>(e)),
          _mm512_set1_epi8(16),
          _mm512_set1_epi8(static_cast<char>(235)),
          _mm512_set1_epi8(static_cast<char>(240)),
          f.threshold > 255 ? ~0ull : 0,
          f.bandEnd > 255 ? ~0ull : 0};
}

// The bytes of `store` from input a where toA, the clamped mean in the band
// and input b elsewhere.
VX_ALPHA_WIDEST void pickStep(uint8_t* dst, const uint8_t* aBytes, const uint8_t* bBytes,
                              __mmask64 store, __mmask64 toA, __mmask64 inBand, __m512i lo,
                              __m512i hi) {
  const __m512i a = _mm512_maskz_loadu_epi8(store, aBytes);
  const __m512i b = _mm512_maskz_loadu_epi8(store, bBytes);
  const __m512i odd = _mm512_and_si512(_mm512_xor_si512(a, b), _mm512_set1_epi8(1));
  const __m512i mean =
      _mm512_min_epu8(_mm512_max_epu8(_mm512_sub_epi8(_mm512_avg_epu8(a, b), odd), lo), hi);
  _mm512_mask_storeu_epi8(dst, store,
                          _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(b, inBand, mean), toA, a));
}

// A step of 64 pixels partly outside i0..i1: only its pixels, and the pairs
// they touch, are read and written.
VX_ALPHA_WIDEST void renderPartStep(const AlphaField& f, const AlphaWidestVectors& v, int32_t b,
                                    int32_t i0, int32_t i1) {
  const uint64_t inRange = pixelsInRange(b, i0, i1);
  const __m512i m = _mm512_maskz_loadu_epi8(inRange, f.mask + b);
  const uint64_t toA = (_mm512_cmplt_epu8_mask(m, v.threshold) | v.thresholdAlways) & inRange;
  const uint64_t beforeB = (_mm512_cmplt_epu8_mask(m, v.bandEnd) | v.bandEndAlways) & inRange;
  pickStep(f.work + b, f.a + b, f.b + b, inRange, toA, beforeB & ~toA, v.lo, v.lumaHi);
  const uint64_t oddInRange = _pext_u64(inRange, kOddPixels);
  const uint64_t pairToA = deciders(toA, oddInRange);
  const uint64_t pairBeforeB = deciders(beforeB, oddInRange);
  pickStep(f.workChroma + b, f.aChroma + b, f.bChroma + b,
           pairBytes(_pext_u64(inRange | (inRange >> 1), kEvenPixels)), pairBytes(pairToA),
           pairBytes(pairBeforeB & ~pairToA), v.lo, v.chromaHi);
}

// 64 bytes with the choice of pickWide, by the mask bytes m.
VX_ALPHA_WIDEST inline __m512i pickWhole(const AlphaWidestVectors& v, __m512i m,
                                         const uint8_t* aBytes, const uint8_t* bBytes, __m512i hi) {
  const __m512i a = _mm512_loadu_si512(aBytes), b = _mm512_loadu_si512(bBytes);
  const __mmask64 toA = _mm512_cmplt_epu8_mask(m, v.threshold) | v.thresholdAlways;
  const __mmask64 beforeB = _mm512_cmplt_epu8_mask(m, v.bandEnd) | v.bandEndAlways;
  const __m512i odd = _mm512_and_si512(_mm512_xor_si512(a, b), _mm512_set1_epi8(1));
  const __m512i mean =
      _mm512_min_epu8(_mm512_max_epu8(_mm512_sub_epi8(_mm512_avg_epu8(a, b), odd), v.lo), hi);
  return _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(b, beforeB, mean), toA, a);
}

VX_ALPHA_WIDEST inline void copyWhole(uint8_t* dst, const uint8_t* src) {
  _mm512_storeu_si512(dst, _mm512_loadu_si512(src));
}

// A step of 64 pixels inside i0..i1. One that shows one input alone reads
// only that one. Otherwise its pairs decide by their odd pixels: the U and
// V of a 16-byte group share the group's 8 odd mask bytes.
VX_ALPHA_WIDEST inline void renderWholeStep(const AlphaField& f, const AlphaWidestVectors& v,
                                            int32_t b) {
  const __m512i m = _mm512_loadu_si512(f.mask + b);
  if ((_mm512_cmplt_epu8_mask(m, v.threshold) | v.thresholdAlways) == ~0ull) {
    copyWhole(f.work + b, f.a + b);
    copyWhole(f.workChroma + b, f.aChroma + b);
    return;
  }
  if ((_mm512_cmplt_epu8_mask(m, v.bandEnd) | v.bandEndAlways) == 0) {
    copyWhole(f.work + b, f.b + b);
    copyWhole(f.workChroma + b, f.bChroma + b);
    return;
  }
  _mm512_storeu_si512(f.work + b, pickWhole(v, m, f.a + b, f.b + b, v.lumaHi));
  const __m512i odd = _mm512_srli_epi16(m, 8);
  _mm512_storeu_si512(f.workChroma + b, pickWhole(v, _mm512_packus_epi16(odd, odd), f.aChroma + b,
                                                  f.bChroma + b, v.chromaHi));
}

VX_ALPHA_WIDEST void renderRowWidest(const AlphaField& f, int32_t i0, int32_t i1) {
  const AlphaWidestVectors v = alphaWidestVectors(f);
  int32_t b = i0 & ~63;
  if (b < i0) {
    renderPartStep(f, v, b, i0, i1);
    b += 64;
  }
  for (; b + 63 <= i1; b += 64) renderWholeStep(f, v, b);
  if (b <= i1) renderPartStep(f, v, b, i0, i1);
  _mm256_zeroupper();
}
#endif

void renderRows(const AlphaField& f, int32_t i0, int32_t i1, int32_t level) {
#if defined(EFFECT_ROWS_HAVE_AVX512)
  if (level == EFFECT_ROWS_AVX512) {
    renderRowWidest(f, i0, i1);
    return;
  }
#endif
#if defined(YUV8_CPU_DISPATCH)
  if (level == EFFECT_ROWS_AVX2) {
    renderRowWide(f, i0, i1);
    return;
  }
#endif
  (void)level;
  renderRow(f, i0, i1);
}
#else
void renderRows(const AlphaField& f, int32_t i0, int32_t i1, int32_t) {
  lumaBytes(f, i0, i1);
  chromaPairs(f, i0 >> 1, i1 >> 1, i1);
}
#endif

}  // namespace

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

  const ImageView* a = reverse ? outgoing : incoming;
  const ImageView* b = reverse ? incoming : outgoing;
  AlphaField f;
  f.a = a->data;
  f.aChroma = chromaPlane(a);
  f.b = b->data;
  f.bChroma = chromaPlane(b);
  f.mask = state->alphaScaledMask;
  f.work = work->data;
  f.workChroma = work->data + w * h;
  f.threshold = 255 * (reverse ? fields - n : n) / fields;
  f.bandEnd = f.threshold + 255 / fields;
  const int32_t level = effectStateRowLevel(state->alphaRowLevel);
  // Rows as wide as the picture follow each other: one run over all of them
  // ends every pair as the rows would, in turn.
  if (area->left == 0 && area->right == w) {
    renderRows(f, area->top * w, area->bottom * w - 1, level);
    return 0;
  }
  // Rows top to bottom: a pair shared across two rows ends up as the lower row writes it.
  for (int32_t o = area->top * w; o < area->bottom * w; o += w) {
    renderRows(f, o + area->left, o + area->right - 1, level);
  }
  return 0;
}
