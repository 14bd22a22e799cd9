#include "yuv8/yuv8Cpu.h"

#if defined(YUV8_CPU_DISPATCH)
#include <cpuid.h>
#if defined(VX_LIBRARY_BUILD)
#include <stdlib.h>
#endif

namespace {

// XCR0: the register states the operating system saves.
uint32_t savedStates() {
  uint32_t eax, edx;
  __asm__("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
  return eax;
}

// What this processor and operating system run, as YUV8_CPU_ bits.
uint32_t found() {
  uint32_t a, b, c, d, features = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
  if (c & bit_SSSE3) features |= YUV8_CPU_SSSE3;
  if (!(c & bit_OSXSAVE) || !(c & bit_AVX) || __get_cpuid_max(0, 0) < 7) return features;
  const uint32_t states = savedStates();
  __cpuid_count(7, 0, a, b, c, d);
  if (b & bit_BMI2) features |= YUV8_CPU_BMI2;
  if ((states & 0x6) != 0x6) return features;  // XMM and YMM
  if (b & bit_AVX2) features |= YUV8_CPU_AVX2;
  if ((states & 0xE6) != 0xE6) return features;  // and the mask and ZMM states
  if ((b & bit_AVX512F) && (b & bit_AVX512BW) && (b & bit_AVX512VL)) {
    features |= YUV8_CPU_AVX512;
    if (c & bit_AVX512VBMI) features |= YUV8_CPU_AVX512VBMI;
  }
  return features;
}

// Bit 31 marks the features as found: asking the processor is slow in a
// virtual machine. Racing first calls store the same value.
const uint32_t kKnown = 0x80000000u;
uint32_t known = 0;

// The ceiling plus one, so that zero (bss) means "not read yet".
int32_t ceilingPlusOne = 0;

int32_t ceiling() {
  int32_t stored = __atomic_load_n(&ceilingPlusOne, __ATOMIC_RELAXED);
  if (stored) return stored - 1;
#if defined(VX_LIBRARY_BUILD)
  const int32_t first = yuv8SimdCeilingOf(getenv("VXFX_SIMD"));
#else
  const int32_t first = YUV8_SIMD_AVX512;
#endif
  __atomic_store_n(&ceilingPlusOne, first + 1, __ATOMIC_RELAXED);
  return first;
}

uint32_t processorFeatures() {
  uint32_t features = __atomic_load_n(&known, __ATOMIC_RELAXED);
  if (!features) {
    features = found() | kKnown;
    __atomic_store_n(&known, features, __ATOMIC_RELAXED);
  }
  return features & ~kKnown;
}

}  // namespace

uint32_t yuv8CpuFeatures(void) { return yuv8CpuUnder(processorFeatures(), ceiling()); }

int32_t yuv8SimdLevel(void) {
  const uint32_t features = yuv8CpuFeatures();
  if (features & YUV8_CPU_AVX512) return YUV8_SIMD_AVX512;
  if (features & YUV8_CPU_AVX2) return YUV8_SIMD_AVX2;
  if (features & YUV8_CPU_SSSE3) return YUV8_SIMD_SSSE3;
  return YUV8_SIMD_SSE2;
}

int32_t yuv8SimdPin(int32_t level) {
  const int32_t before = ceiling();
  const int32_t clamped = level < YUV8_SIMD_SSE2     ? YUV8_SIMD_SSE2
                          : level > YUV8_SIMD_AVX512 ? YUV8_SIMD_AVX512
                                                     : level;
  __atomic_store_n(&ceilingPlusOne, clamped + 1, __ATOMIC_RELAXED);
  return before;
}
#endif
