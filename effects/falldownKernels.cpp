// Fall-down's plain kernels and the choice of a tier.
#include "effects/falldownKernels.h"

#include "yuv8/yuv8Cpu.h"
#include "yuv8/yuv8fastcopyline.h"

void falldownFillColumnsC(const FalldownMotion& m, int32_t W, int32_t srcWidth, bool rightHinge,
                          int32_t from, const FalldownColumns& c) {
  // Values computed once and stored through local pointers: the byte
  // tables could alias the others, which would reload them.
  int32_t* const column = c.column;
  uint8_t* const columnByte = c.columnByte;
  int32_t* const lineOf[2] = {c.line[0], c.line[1]};
  int32_t* const offset[2] = {c.offset[0], c.offset[1]};
  uint8_t* const lineByte[2] = {c.lineByte[0], c.lineByte[1]};
  for (int32_t x = from; x < W; ++x) {
    const int32_t hinged = rightHinge ? W - x : x;
    const int32_t columnTerm = (hinged * m.S) >> 10, lineTerm = (hinged * m.C) >> 10;
    const int32_t col = rightHinge ? W - columnTerm : columnTerm;
    column[x] = col;
    columnByte[x] = static_cast<uint8_t>(col);
    for (int32_t b = 0; b < 2; ++b) {
      const int32_t line = (lineTerm + b) >> 1;
      lineOf[b][x] = line;
      lineByte[b][x] = static_cast<uint8_t>(line);
      offset[b][x] = srcWidth * line + col;
    }
  }
}

void falldownFindRunsC(const FalldownMotion& m, const ImageArea* area, bool rightHinge,
                       FalldownLine* lines) {
  for (int32_t dy = 0; dy < area->height; ++dy) {
    lines[dy].run = falldownCoveredRun(m, area, dy, rightHinge);
  }
}

void falldownStageC(FalldownColumns*, const FalldownPlanes&, int32_t) {}

namespace {

// The pair at offset s of input 0's chroma plane to the pair of work pixel dstIndex.
inline void falldownCopyPair(const FalldownPlanes& p, int32_t srcIndex, int32_t dstIndex) {
  const int32_t s = yuv8PairOffset(srcIndex), d = yuv8PairOffset(dstIndex);
  p.dstChroma[d] = p.srcChroma[s];
  p.dstChroma[d + 8] = p.srcChroma[s + 8];
}

}  // namespace

void falldownRunRange(const FalldownPlanes& p, const FalldownLine& line, int32_t x0, int32_t x1) {
  const int32_t* const offset = line.offset;
  const int32_t base = line.base, rowStart = line.rowStart;
  const uint8_t* const src = p.src;
  const uint8_t* const srcChroma = p.srcChroma;
  uint8_t* const dst = p.dst + rowStart;
  // A local: a byte store may alias p, which would reload it every pair.
  uint8_t* const dstChroma = p.dstChroma;
  int32_t x = x0;
  if (x < x1 && ((rowStart + x) & 1) != 0) {  // the odd half of a pair: its own pair
    const int32_t s = base + offset[x];
    dst[x] = src[s];
    falldownCopyPair(p, s, rowStart + x);
    ++x;
  }
  for (; x + 1 < x1; x += 2) {
    const int32_t s0 = base + offset[x], s1 = base + offset[x + 1];
    dst[x] = src[s0];
    dst[x + 1] = src[s1];
    const int32_t c = yuv8PairOffset(s1), d = yuv8PairOffset(rowStart + x);
    dstChroma[d] = srcChroma[c];
    dstChroma[d + 8] = srcChroma[c + 8];
  }
  if (x < x1) {  // an even last pixel; a later line's pixel may overwrite its pair
    const int32_t s = base + offset[x];
    dst[x] = src[s];
    falldownCopyPair(p, s, rowStart + x);
  }
}

void falldownDrawRunC(const FalldownPlanes& p, const FalldownColumns&, const FalldownLine& line) {
  falldownRunRange(p, line, line.run.start, line.run.end);
}

FalldownKernels falldownKernelsFor(int32_t level) {
#if defined(YUV8_CPU_DISPATCH)
  if (level >= YUV8_SIMD_AVX2) {
    return {falldownFillColumnsAvx2, falldownFindRunsAvx2, falldownStageAvx2, falldownDrawRunAvx2};
  }
#endif
  (void)level;
  return {falldownFillColumnsC, falldownFindRunsC, falldownStageC, falldownDrawRunC};
}

FalldownKernels falldownKernelsInForce(void) {
#if defined(YUV8_CPU_DISPATCH)
  return falldownKernelsFor(yuv8SimdLevel());
#else
  return falldownKernelsFor(YUV8_SIMD_SSE2);
#endif
}
