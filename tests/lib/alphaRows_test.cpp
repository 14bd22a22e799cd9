// The alpha-mask wipe as the library runs it, at every row width the
// processor has, against the field one pixel at a time: random masks and
// masks of long runs of one value (whole steps from one input), sizes (odd,
// multiples of 64 and not, wide enough for several whole vectors), areas
// touching any edge, any field of short and long uses, both directions.
#include "effects/alphaRows.h"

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

using AlphaRows = vxtest::SimdLevelTest;

TEST_P(AlphaRows, MatchThePixelByPixelFieldOnRandomPicturesAndAreas) {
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
    vxtest::checkRandomAlphaCase(gen, round, w, h, &state, mask.data());
    alphaFreeMask(&state);
    if (HasFatalFailure()) return;
  }
}

// The level's kernel against the plain one on bare runs, every byte: bytes
// of any value, runs starting and ending anywhere, limits below 0 and above
// 255, and empty bands.
TEST_P(AlphaRows, KernelLeavesThePlainKernelsBytes) {
  std::mt19937 gen(5);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  AlphaRowsKernel* const kernel = alphaRowsAt(yuv8SimdLevel());
  for (int round = 0; round < 3000; ++round) {
    const int32_t size = pick(1, 600), bytes = size + (size + 15) / 16 * 16;
    auto randomBytes = [&gen](int32_t n) {
      std::vector<uint8_t> v(static_cast<size_t>(n));
      for (uint8_t& b : v) b = static_cast<uint8_t>(gen());
      return v;
    };
    const std::vector<uint8_t> a = randomBytes(bytes), b = randomBytes(bytes);
    const std::vector<uint8_t> mask = randomBytes(size);
    std::vector<uint8_t> expected = randomBytes(bytes), out = expected;
    const int32_t i0 = pick(0, size - 1), i1 = pick(i0, size - 1);
    const int32_t threshold = pick(-20, 300), bandEnd = threshold + pick(-10, 120);
    auto field = [&](std::vector<uint8_t>* work) {
      return AlphaField{a.data(),     a.data() + size,     b.data(),  b.data() + size, mask.data(),
                        work->data(), work->data() + size, threshold, bandEnd};
    };
    alphaRowsC(field(&expected), i0, i1);
    kernel(field(&out), i0, i1);
    ASSERT_EQ(out, expected) << "round " << round << ": pixels " << i0 << ".." << i1 << " of "
                             << size << ", limits " << threshold << ", " << bandEnd;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, AlphaRows, vxtest::kSimdLevels, vxtest::simdLevelName);

}  // namespace
