// The guarded conversion every effect uses for its float-to-int steps.
#include "effects/effectMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(EffectTruncate, TruncatesTowardZeroAndHoldsEveryValueToTheIntRange) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(effectTruncate(2.9), 2);
  EXPECT_EQ(effectTruncate(-2.9), -2);
  EXPECT_EQ(effectTruncate(-0.5), 0);
  // Values just inside the range keep their truncated value rather than being clamped:
  // 2147483646.9 gives 2147483646.
  EXPECT_EQ(effectTruncate(2147483646.9), 2147483646);
  EXPECT_EQ(effectTruncate(-2147483647.9), -2147483647);
  EXPECT_EQ(effectTruncate(2147483647.0), INT32_MAX);
  EXPECT_EQ(effectTruncate(1e300), INT32_MAX);
  EXPECT_EQ(effectTruncate(inf), INT32_MAX);
  // Truncating -2147483648.5 toward zero lands exactly on INT32_MIN.
  EXPECT_EQ(effectTruncate(-2147483648.5), INT32_MIN);
  EXPECT_EQ(effectTruncate(-inf), INT32_MIN);
  // NaN lies at neither end of the range, so it is expected to give 0.
  EXPECT_EQ(effectTruncate(std::nan("")), 0);
}
