// The softened band of the map wipe: the row kernels that mix the two
// inputs by a per-value weight. Every kernel leaves the bytes of the
// per-pixel definition, maskSoftRowsReference, which the others are tested
// against.
#ifndef VX_EFFECTS_MASKSOFT_H
#define VX_EFFECTS_MASKSOFT_H

#include <stdint.h>

#include "effects/alphaRows.h"

// For every map value the weight of input b in 256ths, for one field: the
// band [threshold, bandEnd) widened by `softness` levels into a ramp (see
// maskSoft.cpp).
void maskRampWeights(int32_t threshold, int32_t bandEnd, int32_t softness, int32_t weights[256]);

// The same weights as the kernels read them. The weights never fall as the
// value rises, so values below mixFrom (weight 0) copy input a, values from
// copyBFrom on (weight 256) copy input b, and only those between mix, each
// by weight[value] (1..255). Where the ramp allows (divisor != 0), the
// weight of every mixing value m is also
// ((m - lo) * 256 + 128) * multiplier >> (16 + shift), for the vector
// kernels, which cannot look it up.
struct MaskRamp {
  int32_t mixFrom, copyBFrom;
  uint8_t weight[256];
  int32_t lo, divisor, multiplier, shift;
};
void maskRampOf(int32_t threshold, int32_t bandEnd, int32_t softness, MaskRamp* ramp);

// Pixels i0..i1 of a run of rows, as the alpha row kernels walk them (each
// chroma pair decided by its last pixel in the row); f.threshold and
// f.bandEnd are not read.
typedef void MaskSoftRowsKernel(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1);

// Pixel by pixel from the weights: the definition.
void maskSoftRowsReference(const AlphaField& f, const int32_t weights[256], int32_t i0, int32_t i1);
// Runs that copy one input copied whole, mixing only in the band.
void maskSoftRowsC(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1);
#if defined(__SSE2__)
void maskSoftRowsSse2(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1);
// The pairs of a row ending at pixel i1 from pair p on, p starting a group:
// the tail the wider kernels leave.
void maskSoftChromaTailSse2(const AlphaField& f, const MaskRamp& ramp, int32_t p, int32_t i1);
#endif
#if defined(YUV8_CPU_DISPATCH)
void maskSoftRowsAvx2(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1);
#endif
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
void maskSoftRowsAvx512(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1);
#endif

// Luma bytes i0..i1 by runs.
void maskSoftLumaTail(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1);
// The pairs of a row (pixels i0..i1) before its first whole group of 8;
// returns that group's first pair.
int32_t maskSoftHeadPairs(const AlphaField& f, const MaskRamp& ramp, int32_t i0, int32_t i1);

// The kernel for a YUV8_SIMD_ level.
MaskSoftRowsKernel* maskSoftRowsAt(int32_t level);

#endif  // VX_EFFECTS_MASKSOFT_H
