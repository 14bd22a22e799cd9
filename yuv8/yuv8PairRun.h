// Copies of runs of chroma pairs between two chroma rows, each given by the
// byte of its group 0: pair q has its U byte at 16 * (q >> 3) + (q & 7) and
// its V byte 8 further. Inline, so that the picture units that use it carry
// it without another unit in their images; its AVX2 steps come with
// yuv8fastcopyline, which every image that moves pairs holds.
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
// steps below do that for one or two groups at a time, from pair q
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
// The same for two groups a step (yuv8fastcopylineAvx2.cpp), for
// processors with AVX2.
int32_t yuv8ShiftedGroupPairsAvx2(const uint8_t* src, int32_t srcEnd, uint8_t* dst, int32_t q,
                                  int32_t q1, int32_t shift);
#endif

// Pairs q0..q1 of dst from pairs q0 + shift..q1 + shift of src (nothing when
// q1 < q0); q0 + shift is not negative and the rows share no bytes. Only the
// pairs' own bytes are written. Bytes of src from srcEnd on are never read;
// below it, whole groups around the pairs may be. Whole groups go as wide
// as `simd` (a YUV8_SIMD_ level the processor runs) takes them: two a step
// from AVX2 on, one below.
static inline void yuv8CopyShiftedPairsAt(const uint8_t* src, int32_t srcEnd, uint8_t* dst,
                                          int32_t q0, int32_t q1, int32_t shift, int32_t simd) {
  int32_t q = q0;
  for (; (q & 7) != 0 && q <= q1; ++q) yuv8CopyShiftedPair(src, dst, q, shift);
#if defined(YUV8_CPU_DISPATCH)
  if (simd >= YUV8_SIMD_AVX2) q = yuv8ShiftedGroupPairsAvx2(src, srcEnd, dst, q, q1, shift);
#endif
#if defined(__SSE2__)
  q = yuv8ShiftedGroups(src, srcEnd, dst, q, q1, shift);
#endif
  (void)srcEnd;
  (void)simd;
  for (; q <= q1; ++q) yuv8CopyShiftedPair(src, dst, q, shift);
}

// yuv8CopyShiftedPairsAt at the level in force.
static inline void yuv8CopyShiftedPairs(const uint8_t* src, int32_t srcEnd, uint8_t* dst,
                                        int32_t q0, int32_t q1, int32_t shift) {
  yuv8CopyShiftedPairsAt(src, srcEnd, dst, q0, q1, shift, yuv8SimdLevel());
}

#endif  // VX_YUV8_YUV8PAIRRUN_H
