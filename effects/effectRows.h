// How wide the row kernels of an effect may go. Every x86 build picks the
// widest its processor runs at run time: AVX-512 on x86-64, AVX2 in the
// images (i386), SSE2 below that; a state's level field can lower that, so
// that tests run every path the processor has. Other builds run their one
// path whatever the level says.
#ifndef VX_EFFECTS_EFFECTROWS_H
#define VX_EFFECTS_EFFECTROWS_H

#include <stdint.h>

#include "yuv8/yuv8Cpu.h"

#define EFFECT_ROWS_WIDEST 0  // whatever the processor has
#define EFFECT_ROWS_SSE2 1
#define EFFECT_ROWS_AVX2 2
#define EFFECT_ROWS_AVX512 3

// The 64-byte rows use 64-bit masks: x86-64 builds only.
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
#define EFFECT_ROWS_HAVE_AVX512 1
#endif

#if defined(YUV8_CPU_DISPATCH)
// The level the rows run at: the widest the processor has and this build
// holds, at most `limit` unless that is EFFECT_ROWS_WIDEST. AVX-512 rows need
// its byte and word instructions and BMI2 for their pair masks.
static inline int32_t effectRowLevel(int32_t limit) {
  int32_t level = EFFECT_ROWS_SSE2;
  if (yuv8CpuHas(YUV8_CPU_AVX2)) level = EFFECT_ROWS_AVX2;
#if defined(EFFECT_ROWS_HAVE_AVX512)
  if (yuv8CpuHas(YUV8_CPU_AVX512 | YUV8_CPU_BMI2)) level = EFFECT_ROWS_AVX512;
#endif
  return limit != EFFECT_ROWS_WIDEST && limit < level ? limit : level;
}
#endif

// The level a state's rows run at, from its level field: effectRowLevel on
// x86; elsewhere the field as it stands, which the one path there ignores.
static inline int32_t effectStateRowLevel(int32_t field) {
#if defined(YUV8_CPU_DISPATCH)
  return effectRowLevel(field);
#else
  return field;
#endif
}

#endif  // VX_EFFECTS_EFFECTROWS_H
