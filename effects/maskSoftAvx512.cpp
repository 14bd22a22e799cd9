// The softened map wipe's rows 64 bytes at a time, for processors with
// AVX-512 (BW): the same choice as the plain rows, luma then four whole
// groups of 8 pairs a step. A ramp without a multiplier takes the SSE2
// rows, which look its weights up.
#include "effects/maskSoft.h"

#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
#include <immintrin.h>

namespace {

__m512i loadWide(const uint8_t* p) { return _mm512_loadu_si512(p); }
void storeWide(uint8_t* p, __m512i v) { _mm512_storeu_si512(p, v); }

struct SoftWideVectors {
  __m512i mixFrom, copyBFrom, lo, multiplier;
  __m128i shift;
  __mmask64 mixAlways, copyBAlways;
};

SoftWideVectors softWideVectors(const MaskRamp& r) {
  return {_mm512_set1_epi8(static_cast<char>(r.mixFrom > 255 ? 255 : r.mixFrom)),
          _mm512_set1_epi8(static_cast<char>(r.copyBFrom > 255 ? 255 : r.copyBFrom)),
          _mm512_set1_epi16(static_cast<int16_t>(r.lo)),
          _mm512_set1_epi16(static_cast<int16_t>(r.multiplier)),
          _mm_cvtsi32_si128(r.shift),
          r.mixFrom > 255 ? ~0ull : 0ull,
          r.copyBFrom > 255 ? ~0ull : 0ull};
}

// (a * (256 - w) + b * w + 128) >> 8 on words, w from the map value's
// word by the ramp's multiplier.
__m512i mixWords(const SoftWideVectors& v, __m512i m, __m512i a, __m512i b) {
  const __m512i q = _mm512_sub_epi16(m, v.lo);
  const __m512i numerator = _mm512_add_epi16(_mm512_slli_epi16(q, 8), _mm512_set1_epi16(128));
  const __m512i w = _mm512_srl_epi16(_mm512_mulhi_epu16(numerator, v.multiplier), v.shift);
  const __m512i sum = _mm512_add_epi16(
      _mm512_mullo_epi16(a, _mm512_sub_epi16(_mm512_set1_epi16(256), w)), _mm512_mullo_epi16(b, w));
  return _mm512_srli_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(128)), 8);
}

// Sixty-four bytes by sixty-four map values, clamped to 16..hi where mixed.
__m512i softWide(const SoftWideVectors& v, __m512i m, __m512i a, __m512i b, __m512i hi) {
  const __mmask64 copyA = _mm512_cmplt_epu8_mask(m, v.mixFrom) | v.mixAlways;
  const __mmask64 beforeB = _mm512_cmplt_epu8_mask(m, v.copyBFrom) | v.copyBAlways;
  if (copyA == ~0ull) return a;
  if (beforeB == 0) return b;
  const __m512i zero = _mm512_setzero_si512();
  // The unpacks and the pack work within each 16-byte quarter alike.
  const __m512i low = mixWords(v, _mm512_unpacklo_epi8(m, zero), _mm512_unpacklo_epi8(a, zero),
                               _mm512_unpacklo_epi8(b, zero));
  const __m512i high = mixWords(v, _mm512_unpackhi_epi8(m, zero), _mm512_unpackhi_epi8(a, zero),
                                _mm512_unpackhi_epi8(b, zero));
  const __m512i mixed =
      _mm512_min_epu8(_mm512_max_epu8(_mm512_packus_epi16(low, high), _mm512_set1_epi8(16)), hi);
  return _mm512_mask_blend_epi8(copyA, _mm512_mask_blend_epi8(beforeB, b, mixed), a);
}

}  // namespace

void maskSoftRowsAvx512(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1) {
  if (!ramp.multiplier) {
    maskSoftRowsSse2(f, ramp, i0, i1);
    return;
  }
  const SoftWideVectors v = softWideVectors(ramp);
  const __m512i lumaHi = _mm512_set1_epi8(static_cast<char>(235));
  const __m512i chromaHi = _mm512_set1_epi8(static_cast<char>(240));
  int32_t i = i0;
  for (; i + 63 <= i1; i += 64) {
    storeWide(f.work + i,
              softWide(v, loadWide(f.mask + i), loadWide(f.a + i), loadWide(f.b + i), lumaHi));
  }
  // Clean upper halves before 16-byte code runs.
  _mm256_zeroupper();
  maskSoftLumaTail(f, ramp, i, i1);
  // Four whole groups of 8 pairs at a time, each deciding by its 8 odd map
  // values for U and V alike.
  int32_t p = maskSoftHeadPairs(f, ramp, i0, i1);
  for (; 2 * p + 63 <= i1; p += 32) {
    const __m512i odd = _mm512_srli_epi16(loadWide(f.mask + 2 * p), 8);
    const int32_t u = 2 * p;
    storeWide(f.workChroma + u, softWide(v, _mm512_packus_epi16(odd, odd), loadWide(f.aChroma + u),
                                         loadWide(f.bChroma + u), chromaHi));
  }
  _mm256_zeroupper();
  maskSoftChromaTailSse2(f, ramp, p, i1);
}
#endif
