// The shifted chroma pair runs two groups a step, for processors with AVX2:
// in each 64-bit half of each 16-byte half, the low bytes from the first
// group read r bytes in, the high bytes from the next moved up by 8 - r.
#include "yuv8/yuv8PairRun.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>

int32_t yuv8ShiftedGroupPairsAvx2(const uint8_t* src, int32_t srcEnd, uint8_t* dst, int32_t q,
                                  int32_t q1, int32_t shift) {
  const int32_t r = shift & 7;
  const __m128i up = _mm_cvtsi32_si128(8 * (8 - r));
  const __m256i fromNext = _mm256_sll_epi64(_mm256_set1_epi8(-1), up);
  for (; q + 15 <= q1; q += 16) {
    const int32_t g = 16 * ((q + shift) >> 3);
    if (g + 48 > srcEnd) break;
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + g + r));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + g + 16));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(dst + 2 * q),
        _mm256_or_si256(_mm256_andnot_si256(fromNext, first), _mm256_sll_epi64(next, up)));
  }
  _mm256_zeroupper();
  return q;
}
#endif
