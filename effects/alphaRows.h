// The row kernels of the alpha-mask wipe: pixels i0..i1 of a run of rows
// (one row, or whole rows that follow each other), each luma byte and
// chroma pair from input a, input b or their clamped mean by its mask
// value. Every kernel leaves the bytes of the plain one, alphaRowsC, which
// is what the others are tested against.
#ifndef VX_EFFECTS_ALPHAROWS_H
#define VX_EFFECTS_ALPHAROWS_H

#include <stdint.h>

#include "yuv8/yuv8Cpu.h"

// The pictures of one render, each with the start of its own chroma plane,
// and the mask values that pick input a, input b or their mean: a below the
// threshold, b from the band's end, the mean in between (the band is empty
// when bandEnd <= threshold).
struct AlphaField {
  const uint8_t *a, *aChroma, *b, *bChroma, *mask;
  uint8_t *work, *workChroma;
  int32_t threshold, bandEnd;
};

typedef void AlphaRowsKernel(const AlphaField& f, int32_t i0, int32_t i1);

// Byte by byte: the reference.
void alphaRowsC(const AlphaField& f, int32_t i0, int32_t i1);
#if defined(__SSE2__)
void alphaRowsSse2(const AlphaField& f, int32_t i0, int32_t i1);
// The pairs of a row ending at pixel i1 from pair p on, p starting a group:
// the tail the wider kernels leave.
void alphaChromaTailSse2(const AlphaField& f, int32_t p, int32_t i1);
#endif
#if defined(YUV8_CPU_DISPATCH)
void alphaRowsAvx2(const AlphaField& f, int32_t i0, int32_t i1);
#endif
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
void alphaRowsAvx512(const AlphaField& f, int32_t i0, int32_t i1);
#endif

// Luma bytes i0..i1 one at a time.
void alphaLumaBytes(const AlphaField& f, int32_t i0, int32_t i1);
// The pairs of a row (pixels i0..i1) before its first whole group of 8;
// returns that group's first pair.
int32_t alphaHeadPairs(const AlphaField& f, int32_t i0, int32_t i1);

// The widest kernel at a YUV8_SIMD_ level (the plain one outside x86).
AlphaRowsKernel* alphaRowsAt(int32_t level);

#endif  // VX_EFFECTS_ALPHAROWS_H
