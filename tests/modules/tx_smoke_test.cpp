// tx_smoke through its action function: tag list, the smoke mask as the build
// made it, and a whole use.
#include <gtest/gtest.h>

#include "effects/smoke.h"
#include "tests/modules/maskWipeTesting.h"

namespace {

using vxtest::WipeUse;

// Smoke has no parameter, so the tag list is checked without a choice record.
TEST(TxSmokeTest, PublishesItsTagsWithoutParameters) {
  vxtest::expectTagList(nullptr, "smoke.cpp");
}

TEST(TxSmokeTest, MaskTableIsTheCommittedAsset) {
  const std::vector<uint8_t> asset = vxtest::maskAsset("smoke");
  ASSERT_EQ(asset.size(), size_t{ALPHA_MASK_SIZE});
  EXPECT_EQ(std::vector<uint8_t>(smokeMask, smokeMask + ALPHA_MASK_SIZE), asset);
}

// The picture is mask-sized, so the five renders (lastField 4, fields 0 to 4) must leave the
// stretched mask equal to smokeMask. END frees it, and a second END still answers 0.
TEST(TxSmokeTest, UseStretchesTheSmokeMaskAndEndsOnInput1) {
  WipeUse use(285, 228, 0, 0, 285, 228);
  EXPECT_EQ(use.act(OP_ACTION_BEGIN), 0);
  for (int32_t n = 0; n <= 4; ++n) EXPECT_EQ(use.act(OP_ACTION_RENDER, 4, n), 1);
  const uint8_t* stretched = use.stretchedMask();
  ASSERT_NE(stretched, nullptr);
  for (int32_t i = 0; i < ALPHA_MASK_SIZE; ++i) ASSERT_EQ(stretched[i], smokeMask[i]);
  use.expectLastFieldShowsInput1();
  EXPECT_EQ(use.host.outstanding(), 0);
  EXPECT_EQ(use.act(OP_ACTION_END), 0);
  EXPECT_EQ(use.stretchedMask(), nullptr);
  EXPECT_EQ(use.act(OP_ACTION_END), 0);
}

}  // namespace
