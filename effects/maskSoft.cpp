#include "effects/maskSoft.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "yuv8/yuv8Crop.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

// Rounded to the nearest, halves up, and clamped.
uint8_t mixByte(int32_t weight, uint8_t a, uint8_t b, const uint8_t* crop) {
  return crop[(a * (256 - weight) + b * weight + 128) >> 8];
}

uint8_t rampByte(int32_t weight, uint8_t a, uint8_t b, const uint8_t* crop) {
  if (weight == 0) return a;
  if (weight == 256) return b;
  return mixByte(weight, a, b, crop);
}

// A pair is decided by its last pixel in the row: its odd pixel, or the
// row's last pixel when that is even.
int32_t deciderOf(int32_t p, int32_t i1) { return 2 * p + 1 < i1 ? 2 * p + 1 : i1; }

// (2q + 1) * 256 / (2W) is ((q * 256 + 128) / W): a 16-bit numerator.
// The smallest shift whose rounded-up multiplier gives every mixing
// value's weight; multiplier 0 when none does.
int32_t weightByMultiplier(const MaskRamp& r, int32_t m, uint32_t multiplier, int32_t shift) {
  const uint32_t numerator = static_cast<uint32_t>((m - r.lo) * 256 + 128);
  if (numerator > 0xffff) return -1;
  return static_cast<int32_t>((numerator * multiplier) >> (16 + shift));
}

void findMultiplier(MaskRamp* r) {
  r->multiplier = 0;
  r->shift = 0;
  for (int32_t shift = 0; shift < 16 && r->mixFrom < r->copyBFrom; ++shift) {
    const uint32_t divisor = static_cast<uint32_t>(r->divisor);
    const uint32_t multiplier = ((1u << (16 + shift)) + divisor - 1) / divisor;
    if (multiplier > 0xffff) continue;
    int32_t m = r->mixFrom;
    while (m < r->copyBFrom && weightByMultiplier(*r, m, multiplier, shift) == r->weight[m]) ++m;
    if (m == r->copyBFrom) {
      r->multiplier = static_cast<int32_t>(multiplier);
      r->shift = shift;
      return;
    }
  }
}

enum Kind { kCopyA, kMix, kCopyB };

Kind kindOf(const MaskRamp& r, int32_t m) {
  if (m < r.mixFrom) return kCopyA;
  return m < r.copyBFrom ? kMix : kCopyB;
}

void copyLuma(const uint8_t* src, uint8_t* dst, int32_t i, int32_t j) {
  memcpy(dst + i, src + i, static_cast<uint32_t>(j - i));
}

void lumaRuns(const AlphaField& f, const MaskRamp& r, int32_t i0, int32_t i1) {
  for (int32_t i = i0; i <= i1;) {
    const Kind kind = kindOf(r, f.mask[i]);
    int32_t j = i + 1;
    while (j <= i1 && kindOf(r, f.mask[j]) == kind) ++j;
    if (kind == kCopyA) {
      copyLuma(f.a, f.work, i, j);
    } else if (kind == kCopyB) {
      copyLuma(f.b, f.work, i, j);
    } else {
      for (int32_t k = i; k < j; ++k)
        f.work[k] = mixByte(r.weight[f.mask[k]], f.a[k], f.b[k], yuv8CropY);
    }
    i = j;
  }
}

void mixPairs(const AlphaField& f, const MaskRamp& r, int32_t p0, int32_t p1, int32_t i1) {
  for (int32_t p = p0; p <= p1; ++p) {
    const int32_t weight = r.weight[f.mask[deciderOf(p, i1)]], u = yuv8PairIndexOffset(p);
    f.workChroma[u] = mixByte(weight, f.aChroma[u], f.bChroma[u], yuv8CropC);
    f.workChroma[u + 8] = mixByte(weight, f.aChroma[u + 8], f.bChroma[u + 8], yuv8CropC);
  }
}

// Pairs p0..p1 of a row ending at pixel i1.
void chromaRuns(const AlphaField& f, const MaskRamp& r, int32_t p0, int32_t p1, int32_t i1) {
  for (int32_t p = p0; p <= p1;) {
    const Kind kind = kindOf(r, f.mask[deciderOf(p, i1)]);
    int32_t q = p + 1;
    while (q <= p1 && kindOf(r, f.mask[deciderOf(q, i1)]) == kind) ++q;
    if (kind == kCopyA) {
      yuv8CopyPairs(f.aChroma, f.workChroma, p, q - 1);
    } else if (kind == kCopyB) {
      yuv8CopyPairs(f.bChroma, f.workChroma, p, q - 1);
    } else {
      mixPairs(f, r, p, q - 1, i1);
    }
    p = q;
  }
}

#if defined(__SSE2__)
__m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The limits compared as signed bytes, offset by 128; a limit of 256 is
// beyond every byte: its "below" is all ones, kept in `always`.
struct SoftVectors {
  __m128i mixFrom, copyBFrom, mixAlways, copyBAlways;
};

__m128i limitVector(int32_t limit) {
  return _mm_set1_epi8(static_cast<char>((limit > 255 ? 255 : limit) ^ 0x80));
}

SoftVectors softVectors(const MaskRamp& r) {
  return {limitVector(r.mixFrom), limitVector(r.copyBFrom), _mm_set1_epi8(r.mixFrom > 255 ? -1 : 0),
          _mm_set1_epi8(r.copyBFrom > 255 ? -1 : 0)};
}

__m128i below(__m128i offsetMask, __m128i limit, __m128i always) {
  return _mm_or_si128(_mm_cmpgt_epi8(limit, offsetMask), always);
}

__m128i blend(__m128i choose, __m128i x, __m128i y) {
  return _mm_or_si128(_mm_and_si128(choose, x), _mm_andnot_si128(choose, y));
}

// (a * (256 - w) + b * w + 128) >> 8 on 8 words: at most 255 * 256 + 128,
// inside 16 bits.
__m128i mixWords(__m128i a, __m128i b, __m128i w) {
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(_mm_set1_epi16(256), w)),
                                    _mm_mullo_epi16(b, w));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// The weights of 8 map values (words) by the ramp's multiplier.
__m128i weightWords(const MaskRamp& r, __m128i m) {
  const __m128i q = _mm_sub_epi16(m, _mm_set1_epi16(static_cast<int16_t>(r.lo)));
  const __m128i numerator = _mm_add_epi16(_mm_slli_epi16(q, 8), _mm_set1_epi16(128));
  const __m128i product =
      _mm_mulhi_epu16(numerator, _mm_set1_epi16(static_cast<int16_t>(r.multiplier)));
  return _mm_srl_epi16(product, _mm_cvtsi32_si128(r.shift));
}

// Sixteen bytes of a and b by their weights (words), clamped to lo..hi.
__m128i mixVector(__m128i a, __m128i b, __m128i wLow, __m128i wHigh, __m128i lo, __m128i hi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = mixWords(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wLow);
  const __m128i high = mixWords(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), wHigh);
  return _mm_min_epu8(_mm_max_epu8(_mm_packus_epi16(low, high), lo), hi);
}

// Sixteen bytes decided by sixteen map values: one input where they all
// copy it, else each byte by its kind. The weights come from the ramp's
// multiplier, or where it has none are fetched by `gather`, only then.
template <typename Gather>
__m128i softVector(const SoftVectors& v, const MaskRamp& r, __m128i m, __m128i a, __m128i b,
                   __m128i lo, __m128i hi, Gather gather) {
  const __m128i offsetMask = _mm_xor_si128(m, _mm_set1_epi8(static_cast<char>(0x80)));
  const __m128i copyA = below(offsetMask, v.mixFrom, v.mixAlways);
  const __m128i beforeB = below(offsetMask, v.copyBFrom, v.copyBAlways);
  if (_mm_movemask_epi8(copyA) == 0xffff) return a;
  if (_mm_movemask_epi8(beforeB) == 0) return b;
  __m128i wLow, wHigh;
  if (r.multiplier) {
    const __m128i zero = _mm_setzero_si128();
    wLow = weightWords(r, _mm_unpacklo_epi8(m, zero));
    wHigh = weightWords(r, _mm_unpackhi_epi8(m, zero));
  } else {
    uint16_t weights[16];
    gather(weights);
    wLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
    wHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8));
  }
  return blend(copyA, a, blend(beforeB, mixVector(a, b, wLow, wHigh, lo, hi), b));
}
#endif

}  // namespace

// The band of the sharp wipe, [threshold, bandEnd), is widened by
// `softness` levels, half of them (rounded down) below the threshold:
// the ramp runs over the width W = (bandEnd - threshold) + softness levels
// from lo = threshold - softness / 2. A value m below lo takes a, one at or
// above lo + W takes b, and one at q = m - lo in between the middle of its
// step of the ramp: weight (2q + 1) * 256 / (2W), truncated. Weight 0
// copies a and 256 copies b unchanged; between, each byte is
// (a * (256 - weight) + b * weight + 128) >> 8, rounded to the nearest,
// halves up, and clamped.
void maskRampWeights(int32_t threshold, int32_t bandEnd, int32_t softness, int32_t weights[256]) {
  const int32_t band = bandEnd > threshold ? bandEnd - threshold : 0;
  const int32_t width = band + softness, lo = threshold - softness / 2;
  for (int32_t m = 0; m < 256; ++m) {
    const int32_t q = m - lo;
    if (q < 0) {
      weights[m] = 0;
    } else if (q >= width) {
      weights[m] = 256;
    } else {
      weights[m] = (2 * q + 1) * 256 / (2 * width);
    }
  }
}

void maskRampOf(int32_t threshold, int32_t bandEnd, int32_t softness, MaskRamp* ramp) {
  int32_t weights[256];
  maskRampWeights(threshold, bandEnd, softness, weights);
  int32_t m = 0;
  while (m < 256 && weights[m] == 0) ++m;
  ramp->mixFrom = m;
  while (m < 256 && weights[m] != 256) ++m;
  ramp->copyBFrom = m;
  for (int32_t k = 0; k < 256; ++k) ramp->weight[k] = static_cast<uint8_t>(weights[k]);
  // The ramp's start and width, as maskRampWeights takes them.
  ramp->lo = threshold - softness / 2;
  ramp->divisor = (bandEnd > threshold ? bandEnd - threshold : 0) + softness;
  findMultiplier(ramp);
}

void maskSoftRowsReference(const AlphaField& f, const int32_t weights[256], int32_t i0,
                           int32_t i1) {
  for (int32_t i = i0; i <= i1; ++i)
    f.work[i] = rampByte(weights[f.mask[i]], f.a[i], f.b[i], yuv8CropY);
  for (int32_t p = i0 >> 1; p <= i1 >> 1; ++p) {
    const int32_t weight = weights[f.mask[deciderOf(p, i1)]], u = yuv8PairIndexOffset(p);
    f.workChroma[u] = rampByte(weight, f.aChroma[u], f.bChroma[u], yuv8CropC);
    f.workChroma[u + 8] = rampByte(weight, f.aChroma[u + 8], f.bChroma[u + 8], yuv8CropC);
  }
}

void maskSoftRowsC(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1) {
  lumaRuns(f, ramp, i0, i1);
  chromaRuns(f, ramp, i0 >> 1, i1 >> 1, i1);
}

void maskSoftLumaTail(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1) {
  lumaRuns(f, ramp, i0, i1);
}

int32_t maskSoftHeadPairs(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1) {
  const int32_t head = (((i0 + 1) >> 1) + 7) & ~7, p1 = i1 >> 1;
  chromaRuns(f, ramp, i0 >> 1, head - 1 < p1 ? head - 1 : p1, i1);
  return head;
}

#if defined(__SSE2__)
// Whole groups inside the row decide by their odd pixels: U and V of a
// group share the 8 odd map values.
void maskSoftChromaTailSse2(const AlphaField& f, const MaskRamp& ramp, int32_t p, int32_t i1) {
  const SoftVectors v = softVectors(ramp);
  const __m128i lo = _mm_set1_epi8(16), chromaHi = _mm_set1_epi8(static_cast<char>(240));
  for (; 2 * p + 15 <= i1; p += 8) {
    const __m128i odd = _mm_srli_epi16(load(f.mask + 2 * p), 8);
    const int32_t u = 2 * p;
    store(f.workChroma + u, softVector(v, ramp, _mm_packus_epi16(odd, odd), load(f.aChroma + u),
                                       load(f.bChroma + u), lo, chromaHi, [&](uint16_t* w) {
                                         for (int32_t k = 0; k < 8; ++k)
                                           w[k] = w[k + 8] = ramp.weight[f.mask[u + 2 * k + 1]];
                                       }));
  }
  chromaRuns(f, ramp, p, i1 >> 1, i1);
}

void maskSoftRowsSse2(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1) {
  const SoftVectors v = softVectors(ramp);
  const __m128i lo = _mm_set1_epi8(16), lumaHi = _mm_set1_epi8(static_cast<char>(235));
  int32_t i = i0;
  for (; i + 15 <= i1; i += 16) {
    store(f.work + i, softVector(v, ramp, load(f.mask + i), load(f.a + i), load(f.b + i), lo,
                                 lumaHi, [&](uint16_t* w) {
                                   for (int32_t k = 0; k < 16; ++k)
                                     w[k] = ramp.weight[f.mask[i + k]];
                                 }));
  }
  lumaRuns(f, ramp, i, i1);
  maskSoftChromaTailSse2(f, ramp, maskSoftHeadPairs(f, ramp, i0, i1), i1);
}
#endif

MaskSoftRowsKernel* maskSoftRowsAt(int32_t level) {
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
  if (level >= YUV8_SIMD_AVX512) return maskSoftRowsAvx512;
#endif
#if defined(YUV8_CPU_DISPATCH)
  if (level >= YUV8_SIMD_AVX2) return maskSoftRowsAvx2;
#endif
  (void)level;
#if defined(__SSE2__)
  return maskSoftRowsSse2;
#else
  return maskSoftRowsC;
#endif
}
