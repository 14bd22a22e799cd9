// Copies of runs of chroma pairs between two chroma rows, each given by the
// byte of its group 0: pair q has its U byte at 16 * (q >> 3) + (q & 7) and
// its V byte 8 further. Inline, so that the picture units that use it carry
// it without another unit in their images.
#ifndef VX_YUV8_YUV8PAIRRUN_H
#define VX_YUV8_YUV8PAIRRUN_H

#include "yuv8/yuv8Cpu.h"
#include "yuv8/yuv8Types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// U and V of pair q + shift of src onto pair q of dst.
static inline void yuv8CopyShiftedPair(const uint8_t* src, uint8_t* dst, int32_t q, int32_t shift) {
  const int32_t s = q + shift, su = 16 * (s >> 3) + (s & 7), du = 16 * (q >> 3) + (q & 7);
  dst[du] = src[su];
  dst[du + 8] = src[su + 8];
}

// A whole group of dst takes the last 8 - r pairs of one source group and
// the first r of the next, r being the shift's phase within a group: in
// each 64-bit half (U, then V) the low bytes from the first group, read r
// bytes in, and the high bytes from the next, moved up by 8 - r bytes. The
// steps below do that for one, two or four groups at a time, from pair q
// (a group's first) while the groups end by q1 and the source's reads end
// by srcEnd, and return the first pair they leave.
#if defined(__SSE2__)
static inline int32_t yuv8ShiftedGroups(const uint8_t* src, int32_t srcEnd, uint8_t* dst, int32_t q,
                                        int32_t q1, int32_t shift) {
  const int32_t r = shift & 7;
  const __m128i up = _mm_cvtsi32_si128(8 * (8 - r));
  const __m128i fromNext = _mm_sll_epi64(_mm_set1_epi8(-1), up);
  for (; q + 7 <= q1; q += 8) {
    const int32_t g = 16 * ((q + shift) >> 3);
    if (g + 32 > srcEnd) break;
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + g + r));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + g + 16));
    const __m128i pairs = _mm_or_si128(_mm_andnot_si128(fromNext, first), _mm_sll_epi64(next, up));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * q), pairs);
  }
  return q;
}
#endif

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>

__attribute__((target("avx2"))) static inline int32_t yuv8ShiftedGroupPairs(
    const uint8_t* src, int32_t srcEnd, uint8_t* dst, int32_t q, int32_t q1, int32_t shift) {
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

#if defined(__x86_64__)
// GCC 12's 512-bit broadcasts and shifts start from an undefined vector it
// then calls uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
__attribute__((target("avx512f,avx512bw"))) static inline int32_t yuv8ShiftedGroupQuads(
    const uint8_t* src, int32_t srcEnd, uint8_t* dst, int32_t q, int32_t q1, int32_t shift) {
  const int32_t r = shift & 7;
  const __m128i up = _mm_cvtsi32_si128(8 * (8 - r));
  const __m512i fromNext = _mm512_sll_epi64(_mm512_set1_epi8(-1), up);
  for (; q + 31 <= q1; q += 32) {
    const int32_t g = 16 * ((q + shift) >> 3);
    if (g + 80 > srcEnd) break;
    const __m512i first = _mm512_loadu_si512(src + g + r);
    const __m512i next = _mm512_loadu_si512(src + g + 16);
    _mm512_storeu_si512(dst + 2 * q, _mm512_or_si512(_mm512_andnot_si512(fromNext, first),
                                                     _mm512_sll_epi64(next, up)));
  }
  _mm256_zeroupper();
  return q;
}
#pragma GCC diagnostic pop
#endif
#endif

// Pairs q0..q1 of dst from pairs q0 + shift..q1 + shift of src (nothing when
// q1 < q0); q0 + shift is not negative and the rows share no bytes. Only the
// pairs' own bytes are written. Bytes of src from srcEnd on are never read;
// below it, whole groups around the pairs may be. Whole groups go up to
// `simd` wide (a YUV8_SIMD_* level the processor has: AVX2 two groups a
// step, AVX-512 four in x86-64 builds).
static inline void yuv8CopyShiftedPairsAt(const uint8_t* src, int32_t srcEnd, uint8_t* dst,
                                          int32_t q0, int32_t q1, int32_t shift, int32_t simd) {
  int32_t q = q0;
  for (; (q & 7) != 0 && q <= q1; ++q) yuv8CopyShiftedPair(src, dst, q, shift);
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
  if (simd >= YUV8_SIMD_AVX512) q = yuv8ShiftedGroupQuads(src, srcEnd, dst, q, q1, shift);
#endif
#if defined(YUV8_CPU_DISPATCH)
  if (simd >= YUV8_SIMD_AVX2) q = yuv8ShiftedGroupPairs(src, srcEnd, dst, q, q1, shift);
#endif
#if defined(__SSE2__)
  q = yuv8ShiftedGroups(src, srcEnd, dst, q, q1, shift);
#endif
  (void)srcEnd;
  (void)simd;
  for (; q <= q1; ++q) yuv8CopyShiftedPair(src, dst, q, shift);
}

// yuv8CopyShiftedPairsAt as wide as the processor goes.
static inline void yuv8CopyShiftedPairs(const uint8_t* src, int32_t srcEnd, uint8_t* dst,
                                        int32_t q0, int32_t q1, int32_t shift) {
  int32_t simd = YUV8_SIMD_SSE2;
#if defined(YUV8_CPU_DISPATCH)
  if (yuv8CpuHas(YUV8_CPU_AVX512)) {
    simd = YUV8_SIMD_AVX512;
  } else if (yuv8CpuHas(YUV8_CPU_AVX2)) {
    simd = YUV8_SIMD_AVX2;
  }
#endif
  yuv8CopyShiftedPairsAt(src, srcEnd, dst, q0, q1, shift, simd);
}

#endif  // VX_YUV8_YUV8PAIRRUN_H
