// The instruction sets the kernels may choose at run time. Every x86 build
// made with GCC asks the processor (and, for the wide registers, whether the
// operating system saves them): the images as well as the library, so the
// plug-ins run the SSSE3 and AVX2 kernels where the processor has them and
// SSE2 elsewhere. The library also takes a ceiling from the VXFX_SIMD
// environment setting ("sse2", "ssse3", "avx2" or "avx512"), so that the
// paths of a smaller processor can be run, compared and timed here; unset or
// any other value sets none. Images cannot read the environment.
#ifndef VX_YUV8_YUV8CPU_H
#define VX_YUV8_YUV8CPU_H

#include <stdint.h>

#define YUV8_CPU_SSSE3 0x1u
#define YUV8_CPU_AVX2 0x2u
#define YUV8_CPU_BMI2 0x4u
#define YUV8_CPU_AVX512 0x8u  // F, BW and VL
#define YUV8_CPU_AVX512VBMI 0x10u

#define YUV8_SIMD_SSE2 0
#define YUV8_SIMD_SSSE3 1
#define YUV8_SIMD_AVX2 2
#define YUV8_SIMD_AVX512 3

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define YUV8_CPU_DISPATCH 1
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif
// The features the kernels may use: what the processor and operating system
// run, found once, under the ceiling in force.
uint32_t yuv8CpuFeatures(void);
// The widest YUV8_SIMD_ level the kernels may use: what the processor runs,
// under the ceiling in force.
int32_t yuv8SimdLevel(void);
// Sets the ceiling of every later kernel choice in this process and returns
// the one before: the one way tests run a lower level (YUV8_SIMD_AVX512
// lifts it). The library starts from VXFX_SIMD, everything else from none.
int32_t yuv8SimdPin(int32_t ceiling);
#ifdef __cplusplus
}
#endif

static inline int yuv8CpuHas(uint32_t wanted) { return (yuv8CpuFeatures() & wanted) == wanted; }

// The features of `found` a ceiling leaves (BMI2 is not a SIMD level).
static inline uint32_t yuv8CpuUnder(uint32_t found, int32_t ceiling) {
  uint32_t allowed = YUV8_CPU_BMI2;
  if (ceiling >= YUV8_SIMD_SSSE3) allowed |= YUV8_CPU_SSSE3;
  if (ceiling >= YUV8_SIMD_AVX2) allowed |= YUV8_CPU_AVX2;
  if (ceiling >= YUV8_SIMD_AVX512) allowed |= YUV8_CPU_AVX512 | YUV8_CPU_AVX512VBMI;
  return found & allowed;
}

// The ceiling a VXFX_SIMD value names; YUV8_SIMD_AVX512 for a null or unknown one.
static inline int32_t yuv8SimdCeilingOf(const char* setting) {
  static const char* const names[] = {"sse2", "ssse3", "avx2", "avx512"};
  for (int32_t level = YUV8_SIMD_SSE2; setting && level <= YUV8_SIMD_AVX512; ++level) {
    if (strcmp(setting, names[level]) == 0) return level;
  }
  return YUV8_SIMD_AVX512;
}
#else
// Other processors run their one plain path, whatever the pin.
static inline int32_t yuv8SimdLevel(void) { return YUV8_SIMD_SSE2; }
static inline int32_t yuv8SimdPin(int32_t ceiling) { return ceiling; }
#endif

#endif  // VX_YUV8_YUV8CPU_H
