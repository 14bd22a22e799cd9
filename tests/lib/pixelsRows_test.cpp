// The pixels transition as the library runs it, at every row width the
// processor has, against the field one pixel at a time: masks of random
// levels and of blocks, sizes (odd, multiples of 32 or 64 and not, wide
// enough for several whole vectors), areas touching any edge, into an output
// holding input 0 and into one that does not.
#include "effects/pixelsRows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "effects/pixels.h"
#include "tests/support/randomPixelsCase.h"
#include "tests/support/rowLevels.h"

namespace {

class PixelsRows : public vxtest::SimdLevelTest {
 protected:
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

// The level's kernel against the plain one on bare runs, every byte: levels
// of any value, runs starting and ending anywhere, thresholds below 0 and
// above 255, into a separate output and over the output itself.
TEST_P(PixelsRows, KernelLeavesThePlainKernelsBytes) {
  PixelsRowsKernel* const kernel = pixelsRowsAt(yuv8SimdLevel());
  auto randomBytes = [this](int32_t n) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (uint8_t& b : v) b = static_cast<uint8_t>(gen());
    return v;
  };
  for (int round = 0; round < 3000; ++round) {
    const int32_t size = pick(1, 600), bytes = size + (size + 15) / 16 * 16;
    const int32_t i0 = pick(0, size - 1), cols = pick(1, size - i0);
    const std::vector<uint8_t> src = randomBytes(bytes), input0 = randomBytes(bytes);
    const std::vector<uint8_t> levels = randomBytes(cols);
    const bool overOutput = pick(0, 1) != 0;
    std::vector<uint8_t> expected = randomBytes(bytes), out = expected;
    const int32_t threshold = pick(-20, 300);
    auto row = [&](std::vector<uint8_t>* dst) {
      const uint8_t* keep = overOutput ? dst->data() : input0.data();
      return PixelsRow{src.data(),  src.data() + size,  keep, keep + size, levels.data(),
                       dst->data(), dst->data() + size, i0,   cols,        threshold};
    };
    pixelsRowsC(row(&expected));
    kernel(row(&out));
    ASSERT_EQ(out, expected) << "round " << round << ": " << cols << " pixels from " << i0 << " of "
                             << size << ", threshold " << threshold
                             << (overOutput ? ", over the output" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PixelsRows, vxtest::kSimdLevels, vxtest::simdLevelName);

}  // namespace
