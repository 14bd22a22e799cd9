// The alpha-mask wipe as the library runs it, with its wider rows where the
// processor has them, against the field one pixel at a time: random masks,
// sizes (odd, not a multiple of 32, wide enough for several whole vectors),
// areas touching any edge, any field of short and long uses, both directions.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "effects/alpha.h"
#include "tests/support/randomAlphaCase.h"

namespace {

TEST(AlphaRows, MatchThePixelByPixelFieldOnRandomPicturesAndAreas) {
  std::mt19937 gen(23);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  std::vector<uint8_t> mask(ALPHA_MASK_SIZE);
  for (int round = 0; round < 400; ++round) {
    for (uint8_t& b : mask) b = static_cast<uint8_t>(gen());
    const int32_t w = pick(0, 1) ? pick(1, 70) : pick(71, 300), h = pick(1, 10);
    AlphaState state = ALPHA_STATE_INIT;
    vxtest::checkRandomAlphaCase(gen, round, w, h, &state, mask.data());
    alphaFreeMask(&state);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
