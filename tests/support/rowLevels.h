// The SIMD levels a test runs a kernel or an effect at, one test per level,
// each skipped where the processor lacks it and pinned through yuv8SimdPin
// while it runs.
#ifndef VX_TESTS_SUPPORT_ROWLEVELS_H
#define VX_TESTS_SUPPORT_ROWLEVELS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "yuv8/yuv8Cpu.h"

namespace vxtest {

inline const auto kSimdLevels =
    ::testing::Values(YUV8_SIMD_SSE2, YUV8_SIMD_SSSE3, YUV8_SIMD_AVX2, YUV8_SIMD_AVX512);

inline std::string simdLevelName(const ::testing::TestParamInfo<int32_t>& level) {
  static const char* const names[] = {"Sse2", "Ssse3", "Avx2", "Avx512"};
  return names[level.param];
}

// Holds the process at one level while it lives, if the processor runs it.
class SimdPin {
 public:
  explicit SimdPin(int32_t level) : before_(yuv8SimdPin(level)), runs_(yuv8SimdLevel() == level) {}
  ~SimdPin() { yuv8SimdPin(before_); }
  SimdPin(const SimdPin&) = delete;
  SimdPin& operator=(const SimdPin&) = delete;
  bool processorRuns() const { return runs_; }

 private:
  int32_t before_;
  bool runs_;
};

// A test at every level of kSimdLevels: skipped where the processor lacks
// the level, pinned to it otherwise.
class SimdLevelTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    if (!pin_.processorRuns()) GTEST_SKIP() << "the processor lacks this level";
  }

 private:
  SimdPin pin_{GetParam()};
};

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_ROWLEVELS_H
