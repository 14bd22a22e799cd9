// The alpha rows 64 pixels a step, for processors with AVX-512 (x86-64
// builds only). They walk pixels i0..i1 in aligned steps of 64 pixels,
// whose luma and chroma are 64 bytes each at the same offset of their
// planes; one bit per pixel says which pixels of a step lie in i0..i1 and
// what they show. A step that shows one input alone reads only that one:
// on real masks, smooth over wide regions, that is where this tier gains.
#include "effects/alphaRows.h"

#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
#include <immintrin.h>

namespace {

const uint64_t kEvenPixels = 0x5555555555555555ull, kOddPixels = ~kEvenPixels;

// The pixels of the step at b that lie in i0..i1.
inline uint64_t pixelsInRange(int32_t b, int32_t i0, int32_t i1) {
  const int32_t lo = i0 > b ? i0 - b : 0, hi = i1 - b < 63 ? i1 - b : 63;
  return (~0ull >> (63 - hi)) & (~0ull << lo);
}

// Per pair of the step, the bit of the pixel that decides it: its odd
// pixel, or its even one where the odd one lies beyond i1.
inline uint64_t deciders(uint64_t bits, uint64_t oddInRange) {
  return (_pext_u64(bits, kOddPixels) & oddInRange) | (_pext_u64(bits, kEvenPixels) & ~oddInRange);
}

// The chroma bytes of a step from one bit per pair: U and V of pair q of the
// step lie at bytes 16 * (q / 8) + q % 8 and 8 further.
inline __mmask64 pairBytes(uint64_t pairs) {
  const uint64_t u = _pdep_u64(pairs, 0x00FF00FF00FF00FFull);
  return u | (u << 8);
}

struct AlphaWidestVectors {
  __m512i threshold, bandEnd, lo, lumaHi, chromaHi;
  uint64_t thresholdAlways, bandEndAlways;
};

AlphaWidestVectors alphaWidestVectors(const AlphaField& f) {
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
void pickStep(uint8_t* dst, const uint8_t* aBytes, const uint8_t* bBytes, __mmask64 store,
              __mmask64 toA, __mmask64 inBand, __m512i lo, __m512i hi) {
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
void renderPartStep(const AlphaField& f, const AlphaWidestVectors& v, int32_t b, int32_t i0,
                    int32_t i1) {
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
inline __m512i pickWhole(const AlphaWidestVectors& v, __m512i m, const uint8_t* aBytes,
                         const uint8_t* bBytes, __m512i hi) {
  const __m512i a = _mm512_loadu_si512(aBytes), b = _mm512_loadu_si512(bBytes);
  const __mmask64 toA = _mm512_cmplt_epu8_mask(m, v.threshold) | v.thresholdAlways;
  const __mmask64 beforeB = _mm512_cmplt_epu8_mask(m, v.bandEnd) | v.bandEndAlways;
  const __m512i odd = _mm512_and_si512(_mm512_xor_si512(a, b), _mm512_set1_epi8(1));
  const __m512i mean =
      _mm512_min_epu8(_mm512_max_epu8(_mm512_sub_epi8(_mm512_avg_epu8(a, b), odd), v.lo), hi);
  return _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(b, beforeB, mean), toA, a);
}

inline void copyWhole(uint8_t* dst, const uint8_t* src) {
  _mm512_storeu_si512(dst, _mm512_loadu_si512(src));
}

// A step of 64 pixels inside i0..i1. One that shows one input alone reads
// only that one. Otherwise its pairs decide by their odd pixels: the U and
// V of a 16-byte group share the group's 8 odd mask bytes.
inline void renderWholeStep(const AlphaField& f, const AlphaWidestVectors& v, int32_t b) {
  const __m512i m = _mm512_loadu_si512(f.mask + b);
  const uint64_t toA = _mm512_cmplt_epu8_mask(m, v.threshold) | v.thresholdAlways;
  if (toA == ~0ull) {
    copyWhole(f.work + b, f.a + b);
    copyWhole(f.workChroma + b, f.aChroma + b);
    return;
  }
  // Input b alone: no value below either limit (the band may be empty).
  if ((toA | _mm512_cmplt_epu8_mask(m, v.bandEnd) | v.bandEndAlways) == 0) {
    copyWhole(f.work + b, f.b + b);
    copyWhole(f.workChroma + b, f.bChroma + b);
    return;
  }
  _mm512_storeu_si512(f.work + b, pickWhole(v, m, f.a + b, f.b + b, v.lumaHi));
  const __m512i odd = _mm512_srli_epi16(m, 8);
  _mm512_storeu_si512(f.workChroma + b, pickWhole(v, _mm512_packus_epi16(odd, odd), f.aChroma + b,
                                                  f.bChroma + b, v.chromaHi));
}

}  // namespace

void alphaRowsAvx512(const AlphaField& f, int32_t i0, int32_t i1) {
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
