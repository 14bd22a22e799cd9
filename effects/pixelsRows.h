// The row kernels of the pixels transition: one row of the area (or whole
// rows that follow each other), input 1 where a pixel's level lies below the
// threshold and keep's bytes elsewhere. Every kernel leaves the bytes of the
// plain one, pixelsRowsC, which is what the others are tested against.
#ifndef VX_EFFECTS_PIXELSROWS_H
#define VX_EFFECTS_PIXELSROWS_H

#include <stdint.h>

#include "yuv8/yuv8Cpu.h"

// Pixels i0..i0 + cols - 1 of both pictures and their levels. Where input 1
// is not chosen the row takes keep's bytes: the output itself when it
// already holds input 0, or input 0.
struct PixelsRow {
  const uint8_t *src, *srcChroma, *keep, *keepChroma, *levels;
  uint8_t *dst, *dstChroma;
  int32_t i0, cols, threshold;
};

typedef void PixelsRowsKernel(const PixelsRow& r);

// Byte by byte: the reference.
void pixelsRowsC(const PixelsRow& r);
#if defined(__SSE2__)
void pixelsRowsSse2(const PixelsRow& r);
#endif
#if defined(YUV8_CPU_DISPATCH)
void pixelsRowsAvx2(const PixelsRow& r);
#endif

// The widest kernel at a YUV8_SIMD_ level (the plain one outside x86).
PixelsRowsKernel* pixelsRowsAt(int32_t level);

#endif  // VX_EFFECTS_PIXELSROWS_H
