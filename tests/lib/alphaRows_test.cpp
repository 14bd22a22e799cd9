// The alpha-mask wipe as the library runs it, at every row width the
// processor has, against the field one pixel at a time: random masks and
// masks of long runs of one value (whole steps from one input), sizes (odd,
// multiples of 64 and not, wide enough for several whole vectors), areas
// touching any edge, any field of short and long uses, both directions.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "effects/alpha.h"
#include "tests/support/randomAlphaCase.h"
#include "tests/support/rowLevels.h"

namespace {

// A mask of random bytes, or of runs of one value up to a few mask rows long.
void fillMask(std::mt19937& gen, std::vector<uint8_t>* mask) {
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  const bool runs = pick(0, 1) != 0;
  for (size_t i = 0; i < mask->size();) {
    const size_t length = runs ? static_cast<size_t>(pick(1, 1000)) : 1;
    const uint8_t value = static_cast<uint8_t>(gen());
    for (size_t end = std::min(mask->size(), i + length); i < end; ++i) (*mask)[i] = value;
  }
}

class AlphaRows : public ::testing::TestWithParam<int32_t> {};

TEST_P(AlphaRows, MatchThePixelByPixelFieldOnRandomPicturesAndAreas) {
  const int32_t level = GetParam();
  if (!vxtest::processorHasRows(level)) GTEST_SKIP() << "the processor lacks these rows";
  std::mt19937 gen(23);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  std::vector<uint8_t> mask(ALPHA_MASK_SIZE);
  for (int round = 0; round < 600; ++round) {
    fillMask(gen, &mask);
    const int32_t shape = pick(0, 2);
    const int32_t w = shape == 0 ? pick(1, 70) : (shape == 1 ? pick(71, 300) : 64 * pick(1, 4));
    const int32_t h = pick(1, 10);
    AlphaState state = ALPHA_STATE_INIT;
    state.alphaRowLevel = level;
    vxtest::checkRandomAlphaCase(gen, round, w, h, &state, mask.data());
    alphaFreeMask(&state);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, AlphaRows, vxtest::kRowLevels, vxtest::rowLevelName);

}  // namespace
