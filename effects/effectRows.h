// How wide the row kernels of an effect may go. The library on x86-64 picks
// the widest its processor runs; a state's level field can lower that, so
// that tests run every path the processor has. Images and other builds run
// their one path whatever the level says.
#ifndef VX_EFFECTS_EFFECTROWS_H
#define VX_EFFECTS_EFFECTROWS_H

#include <stdint.h>

#define EFFECT_ROWS_WIDEST 0  // whatever the processor has
#define EFFECT_ROWS_SSE2 1
#define EFFECT_ROWS_AVX2 2
#define EFFECT_ROWS_AVX512 3

#if defined(__x86_64__) && defined(__GNUC__)
// The level the library's rows run at: the widest the processor has, at most `limit`
// unless that is EFFECT_ROWS_WIDEST. AVX-512 rows need its byte and word
// instructions and BMI2 for their pair masks.
static inline int32_t effectRowLevel(int32_t limit) {
  int32_t level = EFFECT_ROWS_SSE2;
  if (__builtin_cpu_supports("avx2")) level = EFFECT_ROWS_AVX2;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("bmi2")) {
    level = EFFECT_ROWS_AVX512;
  }
  return limit != EFFECT_ROWS_WIDEST && limit < level ? limit : level;
}
#endif

// The level a state's rows run at, from its level field: effectRowLevel in
// the x86-64 library; elsewhere the field as it stands, which the one path
// there ignores.
static inline int32_t effectStateRowLevel(int32_t field) {
#if defined(VX_LIBRARY_BUILD) && defined(__x86_64__)
  return effectRowLevel(field);
#else
  return field;
#endif
}

#endif  // VX_EFFECTS_EFFECTROWS_H
