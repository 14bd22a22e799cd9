// The pixels transition as the library runs it, at every row width the
// processor has, against the field one pixel at a time: masks of random
// levels and of blocks, sizes (odd, multiples of 32 or 64 and not, wide
// enough for several whole vectors), areas touching any edge, into an output
// holding input 0 and into one that does not.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "effects/pixels.h"
#include "tests/support/randomPixelsCase.h"
#include "tests/support/rowLevels.h"

namespace {

class PixelsRows : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    if (!vxtest::processorHasRows(GetParam())) GTEST_SKIP() << "the processor lacks these rows";
    state.rowLevel = GetParam();
  }
  void TearDown() override { pixelsFreeMask(&state); }
  // A width of one to a few vectors, odd or a multiple of 32 (of 64 or not).
  int32_t pickWidth() {
    const int32_t shape = pick(0, 2);
    return shape == 0 ? pick(1, 70) : (shape == 1 ? pick(71, 300) : 32 * pick(1, 8));
  }
  int32_t pick(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  }
  std::mt19937 gen{47};
  PixelsState state{};
};

TEST_P(PixelsRows, MatchThePixelByPixelField) {
  for (int round = 0; round < 600; ++round) {
    vxtest::checkRandomPixelsField(gen, round, pickWidth(), pick(1, 10), &state);
    if (HasFatalFailure()) return;
  }
}

TEST_P(PixelsRows, OverInput0MatchTheCopyThenTheField) {
  for (int round = 0; round < 600; ++round) {
    vxtest::checkRandomPixelsOverInput0(gen, round, pickWidth(), pick(1, 10), &state);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PixelsRows, vxtest::kRowLevels, vxtest::rowLevelName);

}  // namespace
