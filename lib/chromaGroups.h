// Chroma groups of the field layout (8 U then 8 V bytes for 8 pairs of
// pixels) to and from runs of planar U and V samples, two groups at a time:
// the inner step of vxhost's planar line conversions (the library's are
// lib/fieldLines.h).
#ifndef VX_LIB_CHROMAGROUPS_H
#define VX_LIB_CHROMAGROUPS_H

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// 16 U and 16 V samples into the two groups at `groups`.
inline void interleaveTwoGroups(const uint8_t* u, const uint8_t* v, uint8_t* groups) {
#ifdef __SSE2__
  const __m128i us = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
  const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(groups), _mm_unpacklo_epi64(us, vs));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(groups + 16), _mm_unpackhi_epi64(us, vs));
#else
  for (int g = 0; g < 2; ++g) {
    std::memcpy(groups + 16 * g, u + 8 * g, 8);
    std::memcpy(groups + 16 * g + 8, v + 8 * g, 8);
  }
#endif
}

// The two groups at `groups` into 16 U and 16 V samples.
inline void deinterleaveTwoGroups(const uint8_t* groups, uint8_t* u, uint8_t* v) {
#ifdef __SSE2__
  const __m128i g0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(groups));
  const __m128i g1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(groups + 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(u), _mm_unpacklo_epi64(g0, g1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(v), _mm_unpackhi_epi64(g0, g1));
#else
  for (int g = 0; g < 2; ++g) {
    std::memcpy(u + 8 * g, groups + 16 * g, 8);
    std::memcpy(v + 8 * g, groups + 16 * g + 8, 8);
  }
#endif
}

#endif  // VX_LIB_CHROMAGROUPS_H
