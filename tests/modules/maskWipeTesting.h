// Shared by the tests of the three mask wipes: the committed mask assets, the
// published tag list, and one use of a module driven through mainAction
// with a fake host. The module's stretched mask is found on the heap (see
// heapWatch.h): the only block of the picture's size.
#ifndef VX_TESTS_MODULES_MASKWIPETESTING_H
#define VX_TESTS_MODULES_MASKWIPETESTING_H

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/alpha.h"
#include "operator/module.h"
#include "tests/modules/heapWatch.h"
#include "tests/support/actionRequest.h"
#include "tests/support/fakeHost.h"

namespace vxtest {

// The pixels of assets/masks/NAME.pgm.
inline std::vector<uint8_t> maskAsset(const std::string& name) {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/assets/masks/" + name + ".pgm", std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string header = "P5\n285 228\n255\n";
  EXPECT_EQ(bytes.size(), header.size() + ALPHA_MASK_SIZE) << name;
  if (bytes.size() != header.size() + ALPHA_MASK_SIZE) return {};
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), header);
  return std::vector<uint8_t>(bytes.begin() + 15, bytes.end());
}

// The mask wipes' tag list: no parameter or one choice, then action, ident, 0D.
inline void expectTagList(const ParamChoice* choice, const char* identFile) {
  OperatorTag* tags = GetOperatorInfo();
  EXPECT_EQ(GetOperatorInfo(), tags) << "the same list on every call";
  std::vector<uint32_t> expected = {OP_TAG_00, OP_TAG_SINGLE_INPUT};
  if (choice) expected.push_back(OP_TAG_PARAM1);
  expected.insert(expected.end(), {OP_TAG_ACTION, OP_TAG_IDENT, OP_TAG_0D});
  size_t i = 0;
  for (; tags[i].tag != OP_TAG_END; ++i) {
    ASSERT_LT(i, expected.size());
    EXPECT_EQ(tags[i].tag, expected[i]) << i;
  }
  EXPECT_EQ(i, expected.size());
  EXPECT_EQ(tags[0].value.number, 0u);
  EXPECT_EQ(tags[1].value.number, 0u) << "a transition: inputs 0 and 1";
  if (choice) {
    EXPECT_EQ(tags[2].value.pointer, choice);
  }
  const size_t action = choice ? 3 : 2;
  EXPECT_EQ(tags[action].value.action, &mainAction);
  const char* ident = static_cast<const char*>(tags[action + 1].value.pointer);
  const std::string prefix = std::string("$Id: ") + identFile + ",v ";
  EXPECT_EQ(std::strncmp(ident, prefix.c_str(), prefix.size()), 0) << ident;
  EXPECT_EQ(tags[action + 2].value.number, 1u);
}

// A fake host serving two random pictures of one size and area.
struct WipeUse {
  FakeHost host;
  Picture input0, input1;
  WipeUse(int32_t w, int32_t h, int32_t x, int32_t y, int32_t aw, int32_t ah)
      : input0(w, h), input1(w, h) {
    input0.fillRandom(11);
    input1.fillRandom(12);
    input0.setArea(x, y, aw, ah);
    input1.setArea(x, y, aw, ah);
    host.setInput(0, input0);
    host.setInput(1, input1);
  }
  int32_t act(uint16_t action, int32_t lastField = 0, int32_t fieldIndex = 0) {
    const ActionRequest r = actionRequest(action, lastField, fieldIndex);
    return mainAction(&r);
  }
  // The stretched mask the module holds, or null when it holds none.
  const uint8_t* stretchedMask() const {
    const std::vector<uint8_t*> blocks =
        liveBlocks(static_cast<size_t>(input0.view.width * input0.view.height));
    EXPECT_LE(blocks.size(), 1u) << "one stretched mask at most";
    return blocks.empty() ? nullptr : blocks.back();
  }
  // The last field of a forward wipe shows input 1 wherever the stretched
  // mask is below 255; outside the area, input 0 stays.
  void expectLastFieldShowsInput1() {
    const uint8_t* mask = stretchedMask();
    ASSERT_NE(mask, nullptr);
    const Picture& out = *host.output();
    const ImageArea a = input0.area();
    const int32_t w = input0.view.width;
    for (int32_t y = 0; y < input0.view.height; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const int32_t i = y * w + x;
        const bool inside = x >= a.left && x < a.right && y >= a.top && y < a.bottom;
        if (!inside) {
          ASSERT_EQ(out.bytes[i], input0.bytes[i]) << x << "," << y;
        } else if (mask[i] < 255) {
          ASSERT_EQ(out.bytes[i], input1.bytes[i]) << x << "," << y;
        }
      }
    }
  }
};

}  // namespace vxtest

#endif  // VX_TESTS_MODULES_MASKWIPETESTING_H
