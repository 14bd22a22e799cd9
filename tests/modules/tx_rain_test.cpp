// tx_rain through its action function: tag list and direction choice, the
// rain mask as the build made it, forward and mirrored reverse uses.
#include <gtest/gtest.h>

#include "effects/rain.h"
#include "tests/modules/maskWipeTesting.h"

namespace {

using vxtest::WipeUse;

// Reaches the direction choice through the third entry of the module's tag list; the const_cast
// lets a test write the value a host would set.
ParamChoice* directionChoice() {
  return static_cast<ParamChoice*>(const_cast<void*>(GetOperatorInfo()[2].value.pointer));
}

// Every test shares the module's static state, so TearDown puts the direction back to 0 and sends
// END; a reverse setting or a stretched mask left by one test would otherwise carry into the next.
class TxRainTest : public ::testing::Test {
 protected:
  void TearDown() override {
    directionChoice()->value = 0;
    const ActionRequest end = vxtest::actionRequest(OP_ACTION_END);
    mainAction(&end);
  }
};

// The record holds two choice codes followed by a 0 entry, and it starts at position 0.
TEST_F(TxRainTest, PublishesItsTagsAndDirectionChoice) {
  const ParamChoice* choice = directionChoice();
  vxtest::expectTagList(choice, "rain.cpp");
  EXPECT_EQ(choice->kind, PARAM_CHOICE);
  EXPECT_EQ(choice->nameId, 571);
  EXPECT_EQ(choice->style, 1);
  EXPECT_EQ(choice->choices[0], 6);
  EXPECT_EQ(choice->choices[1], 4);
  EXPECT_EQ(choice->choices[2], 0);
  EXPECT_EQ(choice->value, 0);
}

// The size is asserted first, so a short or long asset fails on its length instead of on a content
// comparison.
TEST_F(TxRainTest, MaskTableIsTheCommittedAsset) {
  const std::vector<uint8_t> asset = vxtest::maskAsset("rain");
  ASSERT_EQ(asset.size(), size_t{ALPHA_MASK_SIZE});
  EXPECT_EQ(std::vector<uint8_t>(rainMask, rainMask + ALPHA_MASK_SIZE), asset);
}

TEST_F(TxRainTest, ForwardUseEndsOnInput1AndEndReleasesTheStretchedMask) {
  // The picture is larger than the mask, so the renders build a stretched copy of it.
  WipeUse use(360, 144, 10, 6, 300, 120);
  EXPECT_EQ(use.act(OP_ACTION_BEGIN), 0);
  EXPECT_TRUE(use.host.calls().empty()) << "BEGIN does nothing";
  // Seven renders with lastField 6 cover field indexes 0 through 6, and each one reports 1.
  for (int32_t n = 0; n <= 6; ++n) EXPECT_EQ(use.act(OP_ACTION_RENDER, 6, n), 1);
  use.expectLastFieldShowsInput1();
  EXPECT_EQ(use.host.outstanding(), 0);
  EXPECT_TRUE(use.host.violations().empty());

  // The stretched mask outlives the renders and only END frees it; a second END finds nothing to
  // free and still answers 0, as do action codes 0 and 4.
  EXPECT_NE(use.stretchedMask(), nullptr);
  EXPECT_EQ(use.act(OP_ACTION_END), 0);
  EXPECT_EQ(use.stretchedMask(), nullptr);
  EXPECT_EQ(use.act(OP_ACTION_END), 0);
  EXPECT_EQ(use.act(0), 0);
  EXPECT_EQ(use.act(4), 0);
}

TEST_F(TxRainTest, ReverseMirrorsTheMaskAndStartsFromTheOtherEnd) {
  // A mask-sized picture takes the mask unstretched.
  WipeUse use(285, 228, 0, 0, 285, 228);
  // At the mask's own size the forward mask equals rainMask entry for entry.
  ASSERT_EQ(use.act(OP_ACTION_RENDER, 8, 0), 1);
  const uint8_t* forward = use.stretchedMask();
  ASSERT_NE(forward, nullptr);
  for (int32_t i = 0; i < ALPHA_MASK_SIZE; ++i) ASSERT_EQ(forward[i], rainMask[i]);

  // The direction is read at the next render, which rebuilds the mask flipped top to bottom.
  directionChoice()->value = 1;
  ASSERT_EQ(use.act(OP_ACTION_RENDER, 8, 8), 1);
  const uint8_t* mirrored = use.stretchedMask();
  ASSERT_NE(mirrored, nullptr);
  const vxtest::Picture& out = *use.host.output();
  for (int32_t y = 0; y < 228; ++y) {
    for (int32_t x = 0; x < 285; ++x) {
      const int32_t i = y * 285 + x;
      // Row y takes mask row 227 - y; for example, x 0, y 0 compares mirrored[0] with rainMask[227
      // * 285].
      ASSERT_EQ(mirrored[i], rainMask[(227 - y) * 285 + x]) << x << "," << y;
      // Reverse, last field: threshold 0, band 31; above the band input 1.
      if (mirrored[i] >= 31) {
        // Pixels below the band are not checked here.
        ASSERT_EQ(out.bytes[i], use.input1.bytes[i]) << x << "," << y;
      }
    }
  }
}

}  // namespace
