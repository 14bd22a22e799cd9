/*
 * Defines the kernel sets the header declares: plain byte loops, SSE2 versions, and an AVX2 set
 * that mixes AVX2 unpacking with SSE2 for the rest. fieldLinesAt picks one of them for a level.
 * Every kernel moves whole 16-pixel groups between packed pairs and separate luma and chroma
 * bytes, with chroma held as 8 U then 8 V a group. YUYV and UYVY share one body through a template
 * on byte order.
 */
#include "lib/fieldLines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Byte positions of Y0, U, Y1, V in one packed pair of pixels.
struct PackedOrder {
  // Offsets within the 4 bytes of one packed pair.
  int y0, u, y1, v;
};
constexpr PackedOrder kYuyv{0, 1, 2, 3};
constexpr PackedOrder kUyvy{1, 0, 3, 2};

// Pair q holds pixels 2q and 2q+1, and its chroma goes to slot q%8 of group q/8. For q = 9, packed
// bytes 36 to 39 give luma 18 and 19, U goes to chroma[17] and V to chroma[25].
template <const PackedOrder& o>
void unpackC(const uint8_t* packed, uint8_t* luma, uint8_t* chroma, size_t groups) {
  for (size_t q = 0; q < 8 * groups; ++q) {
    const uint8_t* pair = packed + 4 * q;
    uint8_t* group = chroma + 16 * (q / 8);
    luma[2 * q] = pair[o.y0];
    luma[2 * q + 1] = pair[o.y1];
    group[q % 8] = pair[o.u];
    group[q % 8 + 8] = pair[o.v];
  }
}

template <const PackedOrder& o>
void packC(const uint8_t* luma, const uint8_t* chroma, uint8_t* packed, size_t groups) {
  for (size_t q = 0; q < 8 * groups; ++q) {
    uint8_t* pair = packed + 4 * q;
    const uint8_t* group = chroma + 16 * (q / 8);
    pair[o.y0] = luma[2 * q];
    pair[o.y1] = luma[2 * q + 1];
    pair[o.u] = group[q % 8];
    pair[o.v] = group[q % 8 + 8];
  }
}

// Uses the same index arithmetic as unpackC: U sample 9 lands at chroma[17] and V sample 9 at
// chroma[25].
void putPlanarC(const uint8_t* u, const uint8_t* v, uint8_t* chroma, size_t groups) {
  for (size_t q = 0; q < 8 * groups; ++q) {
    chroma[16 * (q / 8) + q % 8] = u[q];
    chroma[16 * (q / 8) + q % 8 + 8] = v[q];
  }
}

void getPlanarC(const uint8_t* chroma, uint8_t* u, uint8_t* v, size_t groups) {
  for (size_t q = 0; q < 8 * groups; ++q) {
    u[q] = chroma[16 * (q / 8) + q % 8];
    v[q] = chroma[16 * (q / 8) + q % 8 + 8];
  }
}

#if defined(__SSE2__)
inline __m128i load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(uint8_t* p, __m128i x) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x); }

// One group's 32 packed bytes: the bytes at even positions into `even`,
// the odd ones into `odd` (8 U then 8 V once split once more).
inline void splitBytes(__m128i a, __m128i b, __m128i* even, __m128i* odd) {
  // The mask keeps the low byte of each 16-bit lane, which is the even-position byte; the shift by
  // 8 brings the odd byte down. Every lane is then at most 255, so the saturating pack is exact
  // and joins both registers into 16 bytes.
  const __m128i low = _mm_set1_epi16(0x00FF);
  *even = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
  *odd = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
}

// The chroma of two groups, each as pairs U V U V ..., as 8 U then 8 V
// bytes a group.
inline void groupsOfPairs(__m128i first, __m128i second, __m128i* g0, __m128i* g1) {
  // Chroma bytes alternate U V, so their even bytes are U and their odd bytes V. The low halves of
  // u and v, 8 U and 8 V, form group 0.
  __m128i u, v;
  splitBytes(first, second, &u, &v);
  *g0 = _mm_unpacklo_epi64(u, v);
  *g1 = _mm_unpackhi_epi64(u, v);
}

// Takes two groups a step because groupsOfPairs needs the chroma of both to fill a register.
// lumaFirst is true for YUYV, where luma sits at the even bytes.
template <bool lumaFirst>
void unpackSse2(const uint8_t* packed, uint8_t* luma, uint8_t* chroma, size_t groups) {
  for (size_t g = 0; g < groups; g += 2) {
    // An odd last group is split beside zeros.
    const bool two = g + 2 <= groups;
    __m128i y0, y1, c0, c1, g0, g1;
    splitBytes(load(packed + 32 * g), load(packed + 32 * g + 16), lumaFirst ? &y0 : &c0,
               lumaFirst ? &c0 : &y0);
    // With an odd group count, the last step treats the second group as zeros. Its results are
    // never stored, so nothing past `groups` is read or written.
    if (two) {
      splitBytes(load(packed + 32 * g + 32), load(packed + 32 * g + 48), lumaFirst ? &y1 : &c1,
                 lumaFirst ? &c1 : &y1);
    } else {
      y1 = c1 = _mm_setzero_si128();
    }
    groupsOfPairs(c0, c1, &g0, &g1);
    store(luma + 16 * g, y0);
    store(chroma + 16 * g, g0);
    if (two) {
      store(luma + 16 * g + 16, y1);
      store(chroma + 16 * g + 16, g1);
    }
  }
}

// c holds 8 U then 8 V. Shifting it 8 bytes puts V beside U, so the unpack gives U V pairs.
// Interleaving those with luma yields Y U Y V, or U Y V Y when luma is second.
template <bool lumaFirst>
void packSse2(const uint8_t* luma, const uint8_t* chroma, uint8_t* packed, size_t groups) {
  for (size_t g = 0; g < groups; ++g) {
    const __m128i y = load(luma + 16 * g), c = load(chroma + 16 * g);
    const __m128i uv = _mm_unpacklo_epi8(c, _mm_srli_si128(c, 8));
    store(packed + 32 * g, lumaFirst ? _mm_unpacklo_epi8(y, uv) : _mm_unpacklo_epi8(uv, y));
    store(packed + 32 * g + 16, lumaFirst ? _mm_unpackhi_epi8(y, uv) : _mm_unpackhi_epi8(uv, y));
  }
}

// Handles two groups a step; a leftover odd group goes to the byte loop. getPlanarSse2 below is
// split the same way.
void putPlanarSse2(const uint8_t* u, const uint8_t* v, uint8_t* chroma, size_t groups) {
  size_t g = 0;
  for (; g + 2 <= groups; g += 2) {
    const __m128i us = load(u + 8 * g), vs = load(v + 8 * g);
    store(chroma + 16 * g, _mm_unpacklo_epi64(us, vs));
    store(chroma + 16 * g + 16, _mm_unpackhi_epi64(us, vs));
  }
  putPlanarC(u + 8 * g, v + 8 * g, chroma + 16 * g, groups - g);
}

void getPlanarSse2(const uint8_t* chroma, uint8_t* u, uint8_t* v, size_t groups) {
  size_t g = 0;
  for (; g + 2 <= groups; g += 2) {
    const __m128i g0 = load(chroma + 16 * g), g1 = load(chroma + 16 * g + 16);
    store(u + 8 * g, _mm_unpacklo_epi64(g0, g1));
    store(v + 8 * g, _mm_unpackhi_epi64(g0, g1));
  }
  getPlanarC(chroma + 16 * g, u + 8 * g, v + 8 * g, groups - g);
}
#endif

}  // namespace

// The initializers must follow the member order of FieldLineKernels: unpack YUYV, unpack UYVY,
// pack YUYV, pack UYVY, put and get planar.
const FieldLineKernels fieldLinesC = {unpackC<kYuyv>, unpackC<kUyvy>, packC<kYuyv>,
                                      packC<kUyvy>,   putPlanarC,     getPlanarC};

#if defined(__SSE2__)
const FieldLineKernels fieldLinesSse2 = {unpackSse2<true>, unpackSse2<false>, packSse2<true>,
                                         packSse2<false>,  putPlanarSse2,     getPlanarSse2};
#endif

#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
const FieldLineKernels fieldLinesAvx2 = {unpackYuyvAvx2,  unpackUyvyAvx2, packSse2<true>,
                                         packSse2<false>, putPlanarSse2,  getPlanarSse2};
#endif

// AVX2 is chosen only when the build has dispatch on x86-64 and the level reaches YUV8_SIMD_AVX2.
// Otherwise an SSE2 build returns SSE2 at any level, and other builds return the byte loops.
const FieldLineKernels& fieldLinesAt(int32_t level) {
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
  if (level >= YUV8_SIMD_AVX2) return fieldLinesAvx2;
#endif
  (void)level;
#if defined(__SSE2__)
  return fieldLinesSse2;
#else
  return fieldLinesC;
#endif
}
