// Packed pictures into the field layout two groups a step, for processors
// with AVX2: each 16-byte half of a register shuffled within itself, then
// the halves put in order. The groups left over go to the SSE2 kernel.
#include "lib/fieldLines.h"

#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
#include <immintrin.h>

namespace {

inline __m256i load(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void store(uint8_t* p, __m256i x) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x); }

// Within each 16 bytes (4 packed pairs): 8 luma bytes, 4 U, 4 V.
inline __m256i lumaThenChroma(bool lumaFirst) {
  return lumaFirst ? _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 5, 9, 13, 3, 7, 11, 15, 0, 2, 4,
                                      6, 8, 10, 12, 14, 1, 5, 9, 13, 3, 7, 11, 15)
                   : _mm256_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, 0, 4, 8, 12, 2, 6, 10, 14, 1, 3, 5,
                                      7, 9, 11, 13, 15, 0, 4, 8, 12, 2, 6, 10, 14);
}

// One group's 32 packed bytes as its 16 luma bytes, then its 8 U and 8 V.
inline __m256i unpackGroup(__m256i packed, __m256i shuffle) {
  const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 6, 3, 7);
  return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(packed, shuffle), order);
}

template <bool lumaFirst>
void unpackAvx2(const uint8_t* packed, uint8_t* luma, uint8_t* chroma, size_t groups) {
  const __m256i shuffle = lumaThenChroma(lumaFirst);
  size_t g = 0;
  for (; g + 2 <= groups; g += 2) {
    const __m256i a = unpackGroup(load(packed + 32 * g), shuffle);
    const __m256i b = unpackGroup(load(packed + 32 * g + 32), shuffle);
    store(luma + 16 * g, _mm256_permute2x128_si256(a, b, 0x20));
    store(chroma + 16 * g, _mm256_permute2x128_si256(a, b, 0x31));
  }
  _mm256_zeroupper();
  (lumaFirst ? fieldLinesSse2.unpackYuyv : fieldLinesSse2.unpackUyvy)(
      packed + 32 * g, luma + 16 * g, chroma + 16 * g, groups - g);
}

}  // namespace

void unpackYuyvAvx2(const uint8_t* packed, uint8_t* luma, uint8_t* chroma, size_t groups) {
  unpackAvx2<true>(packed, luma, chroma, groups);
}
void unpackUyvyAvx2(const uint8_t* packed, uint8_t* luma, uint8_t* chroma, size_t groups) {
  unpackAvx2<false>(packed, luma, chroma, groups);
}
#endif
