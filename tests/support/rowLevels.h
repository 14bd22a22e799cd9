// The row widths a library test runs an effect at, one test per width, each
// skipped where the processor lacks it.
#ifndef VX_TESTS_SUPPORT_ROWLEVELS_H
#define VX_TESTS_SUPPORT_ROWLEVELS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "effects/effectRows.h"

namespace vxtest {

inline const auto kRowLevels =
    ::testing::Values(EFFECT_ROWS_SSE2, EFFECT_ROWS_AVX2, EFFECT_ROWS_AVX512);

inline std::string rowLevelName(const ::testing::TestParamInfo<int32_t>& level) {
  switch (level.param) {
    case EFFECT_ROWS_SSE2:
      return "Sse2";
    case EFFECT_ROWS_AVX2:
      return "Avx2";
    case EFFECT_ROWS_AVX512:
      return "Avx512";
    default:
      return "Widest";
  }
}

inline bool processorHasRows(int32_t level) { return effectRowLevel(level) == level; }

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_ROWLEVELS_H
