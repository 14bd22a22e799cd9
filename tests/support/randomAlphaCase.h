// One random case of the alpha-mask wipe and its check against the field one
// pixel at a time: inputs up to three rows taller than the work picture,
// areas touching any edge, any field of short and long uses, both directions.
// Shared by the image's test and the library's (whose rows may be wider).
#ifndef VX_TESTS_SUPPORT_RANDOMALPHACASE_H
#define VX_TESTS_SUPPORT_RANDOMALPHACASE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "effects/alpha.h"
#include "tests/support/referenceAlpha.h"
#include "tests/support/testPictures.h"

namespace vxtest {

// Renders case `round` of a w x h work picture with `state` and `mask` and
// compares every byte with the reference; the inputs must stay as they were.
inline void checkRandomAlphaCase(std::mt19937& gen, int round, int32_t w, int32_t h,
                                 AlphaState* state, const uint8_t* mask) {
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  Picture input0(w, h + pick(0, 3)), input1(w, h + pick(0, 3)), work(w, h);
  input0.fillRandom(static_cast<uint32_t>(3 * round));
  input1.fillRandom(static_cast<uint32_t>(3 * round + 1));
  work.fillRandom(static_cast<uint32_t>(3 * round + 2));
  const int32_t x = pick(0, 2) ? pick(0, w - 1) : 0, y = pick(0, h - 1);
  work.setArea(x, y, pick(0, 2) ? pick(1, w - x) : w - x, pick(1, h - y));
  const ImageArea area = work.area();
  const int32_t N = pick(0, 3) ? pick(1, 12) : pick(13, 300), n = pick(0, N);
  const int32_t reverse = pick(0, 1);
  Picture expected = work;
  const Picture before0 = input0, before1 = input1;
  ASSERT_EQ(
      alphaRender(state, mask, 0, N, n, &input1.view, &input0.view, &work.view, &area, reverse), 0);
  refAlphaField(state->alphaScaledMask, N, n, &input1.view, &input0.view, &expected.view, area,
                reverse);
  ASSERT_EQ(work.bytes, expected.bytes)
      << "round " << round << ": " << w << "x" << h << ", area " << x << "," << y << " "
      << area.width << "x" << area.height << ", field " << n << " of " << N;
  ASSERT_EQ(input0.bytes, before0.bytes);
  ASSERT_EQ(input1.bytes, before1.bytes);
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_RANDOMALPHACASE_H
