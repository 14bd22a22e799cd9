// The alpha-mask wipe as the library runs it, with its wider rows where the
// processor has them, against the field one pixel at a time: random masks,
// sizes (odd, not a multiple of 32, wide enough for several whole vectors),
// areas touching any edge, any field of short and long uses, both directions.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "effects/alpha.h"
#include "tests/support/referenceAlpha.h"
#include "tests/support/testPictures.h"

namespace {

using vxtest::Picture;

TEST(AlphaRows, MatchThePixelByPixelFieldOnRandomPicturesAndAreas) {
  std::mt19937 gen(23);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  std::vector<uint8_t> mask(ALPHA_MASK_SIZE);
  for (int round = 0; round < 400; ++round) {
    for (uint8_t& b : mask) b = static_cast<uint8_t>(gen());
    const int32_t w = pick(0, 1) ? pick(1, 70) : pick(71, 300), h = pick(1, 10);
    Picture input0(w, h + pick(0, 3)), input1(w, h + pick(0, 3)), work(w, h);
    input0.fillRandom(static_cast<uint32_t>(3 * round));
    input1.fillRandom(static_cast<uint32_t>(3 * round + 1));
    work.fillRandom(static_cast<uint32_t>(3 * round + 2));
    const int32_t x = pick(0, 2) ? pick(0, w - 1) : 0, y = pick(0, h - 1);
    work.setArea(x, y, pick(0, 2) ? pick(1, w - x) : w - x, pick(1, h - y));
    const ImageArea area = work.area();
    const int32_t N = pick(0, 3) ? pick(1, 12) : pick(13, 300), n = pick(0, N);
    const int32_t reverse = pick(0, 1);
    AlphaState state = ALPHA_STATE_INIT;
    Picture expected = work;
    const Picture before0 = input0, before1 = input1;
    ASSERT_EQ(alphaRender(&state, mask.data(), 0, N, n, &input1.view, &input0.view, &work.view,
                          &area, reverse),
              0);
    vxtest::refAlphaField(state.alphaScaledMask, N, n, &input1.view, &input0.view, &expected.view,
                          area, reverse);
    alphaFreeMask(&state);
    ASSERT_EQ(work.bytes, expected.bytes)
        << "round " << round << ": " << w << "x" << h << ", area " << x << "," << y << " "
        << area.width << "x" << area.height << ", field " << n << " of " << N;
    ASSERT_EQ(input0.bytes, before0.bytes);
    ASSERT_EQ(input1.bytes, before1.bytes);
  }
}

}  // namespace
