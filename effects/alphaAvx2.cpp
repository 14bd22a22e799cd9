// The alpha rows 32 bytes at a time, for processors with AVX2: the same
// choice as the plain rows, luma then two whole groups of 8 pairs a step.
#include "effects/alphaRows.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>

namespace {

struct AlphaWideVectors {
  __m256i threshold, bandEnd, thresholdAlways, bandEndAlways, lo, hi;
};

AlphaWideVectors alphaWideVectors(const AlphaField& f, uint8_t hi) {
  const int32_t t = f.threshold < 0 ? 0 : (f.threshold > 255 ? 255 : f.threshold);
  const int32_t e = f.bandEnd < 0 ? 0 : (f.bandEnd > 255 ? 255 : f.bandEnd);
  return {_mm256_set1_epi8(static_cast<char>(t ^ 0x80)),
          _mm256_set1_epi8(static_cast<char>(e ^ 0x80)),
          _mm256_set1_epi8(f.threshold > 255 ? -1 : 0),
          _mm256_set1_epi8(f.bandEnd > 255 ? -1 : 0),
          _mm256_set1_epi8(16),
          _mm256_set1_epi8(static_cast<char>(hi))};
}

__m256i loadWide(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The limits are compared as signed bytes, offset by 128; a limit above 255
// is beyond every byte: its "below" is all ones, kept in `always`.
__m256i pickWide(const AlphaWideVectors& v, __m256i m, const uint8_t* aBytes,
                 const uint8_t* bBytes) {
  const __m256i a = loadWide(aBytes), b = loadWide(bBytes);
  const __m256i offsetMask = _mm256_xor_si256(m, _mm256_set1_epi8(static_cast<char>(0x80)));
  // (a + b) >> 1: the rounded-up average less the dropped half.
  const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1));
  const __m256i mean =
      _mm256_min_epu8(_mm256_max_epu8(_mm256_sub_epi8(_mm256_avg_epu8(a, b), odd), v.lo), v.hi);
  const __m256i inBand = _mm256_or_si256(_mm256_cmpgt_epi8(v.bandEnd, offsetMask), v.bandEndAlways);
  const __m256i beforeA =
      _mm256_or_si256(_mm256_cmpgt_epi8(v.threshold, offsetMask), v.thresholdAlways);
  return _mm256_blendv_epi8(_mm256_blendv_epi8(b, mean, inBand), a, beforeA);
}

}  // namespace

void alphaRowsAvx2(const AlphaField& f, int32_t i0, int32_t i1) {
  const AlphaWideVectors luma = alphaWideVectors(f, 235), chroma = alphaWideVectors(f, 240);
  int32_t i = i0;
  for (; i + 31 <= i1; i += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(f.work + i),
                        pickWide(luma, loadWide(f.mask + i), f.a + i, f.b + i));
  }
  // Clean upper halves before 16-byte code runs: without it every later
  // SSE instruction, here and after the call, would wait on them.
  _mm256_zeroupper();
  alphaLumaBytes(f, i, i1);
  // Two whole groups of 8 pairs at a time, each deciding by its 8 odd mask
  // bytes for U and V alike; the packing works within each 16-byte half.
  int32_t p = alphaHeadPairs(f, i0, i1);
  for (; 2 * p + 31 <= i1; p += 16) {
    const __m256i odd = _mm256_srli_epi16(loadWide(f.mask + 2 * p), 8);
    const int32_t u = 2 * p;
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(f.workChroma + u),
        pickWide(chroma, _mm256_packus_epi16(odd, odd), f.aChroma + u, f.bChroma + u));
  }
  _mm256_zeroupper();
  alphaChromaTailSse2(f, p, i1);
}
#endif
