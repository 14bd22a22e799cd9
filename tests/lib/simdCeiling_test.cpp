// The SIMD ceiling: what each VXFX_SIMD value leaves of the processor's
// features, and, run with VXFX_SIMD=sse2 (see CMakeLists.txt), that every
// kernel family of the library then takes its SSE2 or byte path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "effects/alphaRows.h"
#include "effects/falldownKernels.h"
#include "effects/pixelsRows.h"
#include "lib/fieldLines.h"
#include "yuv8/yuv8Cpu.h"
#include "yuv8/yuv8MappedRow.h"

namespace {

// Only the exact lowercase names select a level. A null setting, an empty one, other casing, an
// unknown name or trailing space all give YUV8_SIMD_AVX512, which lowers nothing.
TEST(SimdCeiling, SettingsNameTheirLevelAndAnythingElseNone) {
  const struct {
    const char* setting;
    int32_t ceiling;
  } cases[] = {
      {"sse2", YUV8_SIMD_SSE2},     {"ssse3", YUV8_SIMD_SSSE3},  {"avx2", YUV8_SIMD_AVX2},
      {"avx512", YUV8_SIMD_AVX512}, {nullptr, YUV8_SIMD_AVX512}, {"", YUV8_SIMD_AVX512},
      {"AVX2", YUV8_SIMD_AVX512},   {"sse", YUV8_SIMD_AVX512},   {"avx2 ", YUV8_SIMD_AVX512}};
  for (const auto& c : cases) {
    EXPECT_EQ(yuv8SimdCeilingOf(c.setting), c.ceiling) << (c.setting ? c.setting : "(unset)");
  }
}

// BMI2 survives every ceiling. Each SIMD feature survives only ceilings at or above its level, and
// AVX512VBMI goes along with AVX512.
TEST(SimdCeiling, LeavesTheFeaturesAtOrBelowItAndBmi2) {
  const uint32_t all =
      YUV8_CPU_SSSE3 | YUV8_CPU_AVX2 | YUV8_CPU_BMI2 | YUV8_CPU_AVX512 | YUV8_CPU_AVX512VBMI;
  EXPECT_EQ(yuv8CpuUnder(all, YUV8_SIMD_SSE2), YUV8_CPU_BMI2);
  EXPECT_EQ(yuv8CpuUnder(all, YUV8_SIMD_SSSE3), YUV8_CPU_BMI2 | YUV8_CPU_SSSE3);
  EXPECT_EQ(yuv8CpuUnder(all, YUV8_SIMD_AVX2), YUV8_CPU_BMI2 | YUV8_CPU_SSSE3 | YUV8_CPU_AVX2);
  EXPECT_EQ(yuv8CpuUnder(all, YUV8_SIMD_AVX512), all);
  // A ceiling adds nothing the processor lacks.
  EXPECT_EQ(yuv8CpuUnder(YUV8_CPU_SSSE3, YUV8_SIMD_AVX512), YUV8_CPU_SSSE3);
}

TEST(SimdCeiling, Sse2SettingLowersEveryKernelFamily) {
  const char* setting = std::getenv("VXFX_SIMD");
  // The ceiling is read from the environment, so this check means something only in the run that
  // sets VXFX_SIMD=sse2.
  if (!setting || std::strcmp(setting, "sse2") != 0) GTEST_SKIP() << "runs with VXFX_SIMD=sse2";
  // Under this ceiling, SSSE3 is reported absent even on a processor that has it.
  EXPECT_FALSE(yuv8CpuHas(YUV8_CPU_SSSE3));
  EXPECT_EQ(yuv8SimdLevel(), YUV8_SIMD_SSE2);
  EXPECT_EQ(alphaRowsAt(yuv8SimdLevel()), alphaRowsSse2);
  EXPECT_EQ(pixelsRowsAt(yuv8SimdLevel()), pixelsRowsSse2);
  EXPECT_EQ(&fieldLinesAt(yuv8SimdLevel()), &fieldLinesSse2);
  const auto plan = std::make_unique<Yuv8MappedRowPlan>();
  const int32_t index[] = {0, 1, 2};
  ASSERT_EQ(yuv8PlanMappedRow(plan.get(), index, 0, 0, 1, 3), 1);
  // The mapped-row plan records the level it chose, which under this ceiling must be SSE2.
  EXPECT_EQ(plan->level, YUV8_SIMD_SSE2);
  // The falldown family is expected to use its byte kernel, falldownDrawRunC, under this ceiling.
  EXPECT_EQ(falldownKernelsInForce().drawRun, &falldownDrawRunC);
}

}  // namespace
