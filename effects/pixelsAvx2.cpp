// The pixels rows 32 bytes at a time, for processors with AVX2. They walk
// the row in aligned steps of 32 pixels, whose luma and chroma are 32 bytes
// each at the same offset of their planes; the pixels before the first step
// and after the last go to the 16-byte rows.
#include "effects/pixelsRows.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>

namespace {

// The threshold as the wide rows compare levels with it, unsigned: clamped
// to a byte (a threshold above 255 is handled apart).
char thresholdByte(int32_t t) { return static_cast<char>(t < 0 ? 0 : (t > 255 ? 255 : t)); }

__m256i loadWide(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

void storeWide(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The planes of a row's steps, apart from the PixelsRow: as a value of its
// own it stays in registers across the stores, which could write over the
// row's fields as far as the compiler knows.
struct WidePlanes {
  const uint8_t *levels, *src, *srcChroma, *keep, *keepChroma;
  uint8_t *dst, *dstChroma;
  int32_t i0;
};

// A step of 32 pixels inside the row, blended from both pictures whatever
// it shows: which picture a step comes from changes too often along a row
// for a branch on it to pay. `below` is nonzero exactly in the bytes whose
// level lies below the threshold; a pair keeps when its 16-bit word is zero,
// and packing the words gives U and V of each 16-byte group that group's
// 8 pair decisions (the packing works within each 16-byte half).
inline void copyWideStep(const WidePlanes& p, int32_t b, __m256i threshold) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i below = _mm256_subs_epu8(threshold, loadWide(p.levels + (b - p.i0)));
  const __m256i keptPixels = _mm256_cmpeq_epi8(below, zero);
  storeWide(p.dst + b, _mm256_blendv_epi8(loadWide(p.src + b), loadWide(p.keep + b), keptPixels));
  const __m256i keptWords = _mm256_cmpeq_epi16(below, zero);
  storeWide(p.dstChroma + b,
            _mm256_blendv_epi8(loadWide(p.srcChroma + b), loadWide(p.keepChroma + b),
                               _mm256_packs_epi16(keptWords, keptWords)));
}

// Pixels first..last of the row by the 16-byte rows: the same pairs start
// in it as in the whole row, since first is the row's first pixel or even.
void copyPart(const PixelsRow& r, int32_t first, int32_t last) {
  PixelsRow part = r;
  part.levels = r.levels + (first - r.i0);
  part.i0 = first;
  part.cols = last - first + 1;
  pixelsRowsSse2(part);
}

}  // namespace

void pixelsRowsAvx2(const PixelsRow& r) {
  const int32_t last = r.i0 + r.cols - 1, t = r.threshold;
  // The head runs before any 32-byte instruction, the tail after the upper
  // halves are clean: 16-byte code never waits on them.
  int32_t b = (r.i0 + 31) & ~31;
  if (b > r.i0) copyPart(r, r.i0, b - 1 < last ? b - 1 : last);
  if (b + 31 <= last) {
    const __m256i threshold = _mm256_set1_epi8(thresholdByte(t));
    // A threshold above 255 chooses every level, which a byte cannot hold:
    // the steps then keep input 1's bytes where a level of 255 is not chosen.
    WidePlanes planes = {r.levels,     r.src, r.srcChroma, r.keep,
                         r.keepChroma, r.dst, r.dstChroma, r.i0};
    if (t > 255) {
      planes.keep = r.src;
      planes.keepChroma = r.srcChroma;
    }
    for (; b + 31 <= last; b += 32) copyWideStep(planes, b, threshold);
    _mm256_zeroupper();
  }
  if (b <= last) copyPart(r, b, last);
}
#endif
