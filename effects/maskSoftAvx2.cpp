// The softened map wipe's rows 32 bytes at a time, for processors with
// AVX2: the same choice as the plain rows, luma then two whole groups of 8
// pairs a step. A ramp without a multiplier takes the SSE2 rows, which look
// its weights up.
#include "effects/maskSoft.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>

namespace {

__m256i loadWide(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

void storeWide(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The limits compared as signed bytes, offset by 128; a limit of 256 is
// beyond every byte: its "below" is all ones, kept in `always`.
struct SoftWideVectors {
  __m256i mixFrom, copyBFrom, mixAlways, copyBAlways, lo, multiplier, shift;
};

__m256i limitWide(int32_t limit) {
  return _mm256_set1_epi8(static_cast<char>((limit > 255 ? 255 : limit) ^ 0x80));
}

SoftWideVectors softWideVectors(const MaskRamp& r) {
  return {limitWide(r.mixFrom),
          limitWide(r.copyBFrom),
          _mm256_set1_epi8(r.mixFrom > 255 ? -1 : 0),
          _mm256_set1_epi8(r.copyBFrom > 255 ? -1 : 0),
          _mm256_set1_epi16(static_cast<int16_t>(r.lo)),
          _mm256_set1_epi16(static_cast<int16_t>(r.multiplier)),
          _mm256_set1_epi64x(r.shift)};
}

__m256i belowWide(__m256i offsetMask, __m256i limit, __m256i always) {
  return _mm256_or_si256(_mm256_cmpgt_epi8(limit, offsetMask), always);
}

// (a * (256 - w) + b * w + 128) >> 8 on words, w from the map value's
// word by the ramp's multiplier.
__m256i mixWords(const SoftWideVectors& v, __m256i m, __m256i a, __m256i b) {
  const __m256i q = _mm256_sub_epi16(m, v.lo);
  const __m256i numerator = _mm256_add_epi16(_mm256_slli_epi16(q, 8), _mm256_set1_epi16(128));
  const __m256i w = _mm256_srl_epi16(_mm256_mulhi_epu16(numerator, v.multiplier),
                                     _mm256_castsi256_si128(v.shift));
  const __m256i sum = _mm256_add_epi16(
      _mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), w)), _mm256_mullo_epi16(b, w));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Thirty-two bytes by thirty-two map values, clamped to 16..hi where mixed.
__m256i softWide(const SoftWideVectors& v, __m256i m, __m256i a, __m256i b, __m256i hi) {
  const __m256i offsetMask = _mm256_xor_si256(m, _mm256_set1_epi8(static_cast<char>(0x80)));
  const __m256i copyA = belowWide(offsetMask, v.mixFrom, v.mixAlways);
  const __m256i beforeB = belowWide(offsetMask, v.copyBFrom, v.copyBAlways);
  if (_mm256_movemask_epi8(copyA) == -1) return a;
  if (_mm256_movemask_epi8(beforeB) == 0) return b;
  const __m256i zero = _mm256_setzero_si256();
  // The unpacks and the pack work within each 16-byte half alike.
  const __m256i low = mixWords(v, _mm256_unpacklo_epi8(m, zero), _mm256_unpacklo_epi8(a, zero),
                               _mm256_unpacklo_epi8(b, zero));
  const __m256i high = mixWords(v, _mm256_unpackhi_epi8(m, zero), _mm256_unpackhi_epi8(a, zero),
                                _mm256_unpackhi_epi8(b, zero));
  const __m256i mixed =
      _mm256_min_epu8(_mm256_max_epu8(_mm256_packus_epi16(low, high), _mm256_set1_epi8(16)), hi);
  return _mm256_blendv_epi8(_mm256_blendv_epi8(b, mixed, beforeB), a, copyA);
}

}  // namespace

void maskSoftRowsAvx2(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1) {
  if (!ramp.multiplier) {
    maskSoftRowsSse2(f, ramp, i0, i1);
    return;
  }
  const SoftWideVectors v = softWideVectors(ramp);
  const __m256i lumaHi = _mm256_set1_epi8(static_cast<char>(235));
  const __m256i chromaHi = _mm256_set1_epi8(static_cast<char>(240));
  int32_t i = i0;
  for (; i + 31 <= i1; i += 32) {
    storeWide(f.work + i,
              softWide(v, loadWide(f.mask + i), loadWide(f.a + i), loadWide(f.b + i), lumaHi));
  }
  // Clean upper halves before 16-byte code runs.
  _mm256_zeroupper();
  maskSoftLumaTail(f, ramp, i, i1);
  // Two whole groups of 8 pairs at a time, each deciding by its 8 odd map
  // values for U and V alike.
  int32_t p = maskSoftHeadPairs(f, ramp, i0, i1);
  for (; 2 * p + 31 <= i1; p += 16) {
    const __m256i odd = _mm256_srli_epi16(loadWide(f.mask + 2 * p), 8);
    const int32_t u = 2 * p;
    storeWide(f.workChroma + u, softWide(v, _mm256_packus_epi16(odd, odd), loadWide(f.aChroma + u),
                                         loadWide(f.bChroma + u), chromaHi));
  }
  _mm256_zeroupper();
  maskSoftChromaTailSse2(f, ramp, p, i1);
}
#endif
