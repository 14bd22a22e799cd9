// tx_pixels as a module: its tag list and descriptor, and whole uses driven
// through mainAction against a fake host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "effects/pixels.h"
#include "operator/module.h"
#include "tests/modules/heapWatch.h"
#include "tests/support/actionRequest.h"
#include "tests/support/fakeHost.h"

namespace {

using vxtest::FakeHost;
using vxtest::Picture;
using Calls = std::vector<std::string>;

// 207360 bytes. The module's mask is told apart from other blocks by this exact size.
constexpr size_t kMaskSize = 720 * 288;  // the work picture is twice that

// The block mask the module holds (found on the heap by its size), or null.
const uint8_t* moduleMask() {
  // At most one live block of the mask's size is expected.
  const std::vector<uint8_t*> blocks = vxtest::liveBlocks(kMaskSize);
  EXPECT_LE(blocks.size(), 1u);
  return blocks.empty() ? nullptr : blocks.back();
}

const ParamRange* blockSizeDescriptor() {
  return static_cast<const ParamRange*>(GetOperatorInfo()[2].value.pointer);
}

TEST(TxPixels, TagListAndDescriptor) {
  const OperatorTag* tags = GetOperatorInfo();
  EXPECT_EQ(tags, GetOperatorInfo());
  const uint32_t order[] = {OP_TAG_00,    OP_TAG_SINGLE_INPUT, OP_TAG_PARAM1, OP_TAG_ACTION,
                            OP_TAG_IDENT, OP_TAG_0D,           OP_TAG_END};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(tags[i].tag, order[i]) << i;
  EXPECT_EQ(tags[0].value.number, 0u);
  EXPECT_EQ(tags[1].value.number, 0u);
  EXPECT_EQ(tags[3].value.action, &mainAction);
  EXPECT_EQ(std::strncmp(static_cast<const char*>(tags[4].value.pointer), "$Id: pixels", 11), 0);
  EXPECT_EQ(tags[5].value.number, 1u);
  const ParamRange* d = blockSizeDescriptor();
  // Compared byte for byte in field order: name 241, style 4, info 242, reserved 0, range 8..25,
  // default 16.
  const ParamRange expected = {PARAM_RANGE, 241, 4, 242, 0, 8, 25, 16};
  EXPECT_EQ(std::memcmp(d, &expected, sizeof expected), 0);
}

class TxPixelsUse : public ::testing::Test {
 protected:
  // END is sent first so a mask left by an earlier test is released and each test starts without
  // one. The inputs are flat pictures of level 60 and level 180.
  void SetUp() override {
    ActionRequest end = vxtest::actionRequest(OP_ACTION_END);
    mainAction(&end);
    Picture a(720, 288, 60), b(720, 288, 180);
    host.setInput(0, a);
    host.setInput(1, b);
  }
  void TearDown() override {
    ActionRequest end = vxtest::actionRequest(OP_ACTION_END);
    EXPECT_EQ(mainAction(&end), 0);
    EXPECT_EQ(host.outstanding(), 0);
    EXPECT_TRUE(host.violations().empty());
  }
  FakeHost host;
};

TEST_F(TxPixelsUse, FieldTwelveOfTwentyFiveShowsBlocksBelow122) {
  // The module draws its levels from rand: the same seed gives a mask of the
  // test's own with the same levels.
  const ImageArea area{0, 0, 720, 288, 720, 288, 0, 0, 0, 0, 0, 0};
  // Built from a zeroed state with block size 16 right after srand(5). Reseeding with 5 before the
  // render makes the module draw the same levels.
  PixelsState own{};
  srand(5);
  ASSERT_EQ(pixelsMakeMask(&own, nullptr, &area, 16), 1);
  const std::vector<uint8_t> levels(own.pixelsMask, own.pixelsMask + kMaskSize);
  pixelsFreeMask(&own);
  srand(5);
  ActionRequest r = vxtest::actionRequest(OP_ACTION_RENDER, 25, 12);
  host.setPutResult(77);
  EXPECT_EQ(mainAction(&r), 77);
  EXPECT_EQ(host.calls(), (Calls{"get 0", "get 1", "free 1", "put 0"}));
  const Picture& out = *host.output();
  ASSERT_NE(moduleMask(), nullptr);
  EXPECT_TRUE(std::equal(levels.begin(), levels.end(), moduleMask()));
  for (int32_t y = 0; y < 288; y += 7)
    for (int32_t x = 0; x < 720; x += 5) {
      // At field 12 of 25, a level below 122 shows input 1 (180) and any other level shows input 0
      // (60). The check samples every 7th row and every 5th column.
      bool fromInput1 = levels[static_cast<size_t>(y * 720 + x)] < 122;
      ASSERT_EQ(out.bytes[static_cast<size_t>(y * 720 + x)], fromInput1 ? 180 : 60)
          << x << "," << y;
    }
}

TEST_F(TxPixelsUse, EndBetweenUsesGivesANewPattern) {
  ActionRequest r = vxtest::actionRequest(OP_ACTION_RENDER, 10, 5);
  srand(1);
  mainAction(&r);
  ASSERT_NE(moduleMask(), nullptr);
  // Copied before the second render, to show that the mask persists across renders of one use.
  std::vector<uint8_t> first(moduleMask(), moduleMask() + kMaskSize);
  mainAction(&r);
  ASSERT_NE(moduleMask(), nullptr);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), moduleMask())) << "same use, same mask";
  ActionRequest end = vxtest::actionRequest(OP_ACTION_END);
  EXPECT_EQ(mainAction(&end), 0);
  EXPECT_EQ(moduleMask(), nullptr);
  // A second END, with no mask held, still answers 0.
  EXPECT_EQ(mainAction(&end), 0);
  mainAction(&r);
  ASSERT_NE(moduleMask(), nullptr);
  // rand is not reseeded after END, so the new mask's draws continue the sequence and come out
  // different.
  EXPECT_FALSE(std::equal(first.begin(), first.end(), moduleMask()));
}

TEST_F(TxPixelsUse, FailedMaskAllocationAnswersMinusOneAndRetries) {
  ActionRequest r = vxtest::actionRequest(OP_ACTION_RENDER, 10, 5);
  // While the mask size is refused, the render releases both inputs without a put and answers -1.
  vxtest::refuseAllocationsOf(kMaskSize);
  EXPECT_EQ(mainAction(&r), -1);
  vxtest::refuseAllocationsOf(0);
  EXPECT_EQ(host.calls(), (Calls{"get 0", "get 1", "free 1", "free 0"}));
  EXPECT_EQ(moduleMask(), nullptr);
  host.clear();
  // With the refusal lifted, the next render allocates the mask and answers 1.
  EXPECT_EQ(mainAction(&r), 1);
  EXPECT_NE(moduleMask(), nullptr);
}

TEST_F(TxPixelsUse, OtherCodesAndBlockSizeSetting) {
  for (uint16_t code : {0, 1, 4}) {
    ActionRequest r = vxtest::actionRequest(code);
    EXPECT_EQ(mainAction(&r), 0);
  }
  // None of the non-render codes made any host call.
  EXPECT_TRUE(host.calls().empty());
  // Block size 25 is set through the descriptor, as a host would; it is reset to 16 at the end.
  const_cast<ParamRange*>(blockSizeDescriptor())->value = 25;
  ActionRequest r = vxtest::actionRequest(OP_ACTION_RENDER, 10, 0);
  mainAction(&r);
  // A mask of the area's size, 720 x 288.
  const uint8_t* mask = moduleMask();
  ASSERT_NE(mask, nullptr);
  // Blocks 25 x 12: the last block of a row is 20 pixels wide.
  EXPECT_EQ(mask[700], mask[719]);
  // Row 11 is the last row of the first 12-row band, so it holds the same level as row 0 at x 700.
  EXPECT_EQ(mask[11 * 720 + 700], mask[700]);
  const_cast<ParamRange*>(blockSizeDescriptor())->value = 16;
}

}  // namespace
