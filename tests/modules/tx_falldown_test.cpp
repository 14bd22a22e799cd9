// tx_falldown as the host drives it: tag list, parameter, one render.
#include <gtest/gtest.h>

#include "effects/falldown.h"
#include "operator/module.h"
#include "tests/modules/moduleChecks.h"

namespace {

using vxtest::Picture;

// Index 2 is PARAM1 in the fixed tag order. The const_cast lets the test set the choice the way
// the host would.
ParamChoice* side() {
  return const_cast<ParamChoice*>(
      static_cast<const ParamChoice*>(GetOperatorInfo()[2].value.pointer));
}

TEST(TxFalldown, PublishesItsTagListAndSideChoice) {
  // nameId 191, style 1, and the two choices 8 and 2.
  vxtest::expectChoiceModuleTags(GetOperatorInfo(), 191, 1, {8, 2}, "falldown.cpp");
}

TEST(TxFalldown, RendersTheChosenSideIntoInputZerosArea) {
  Picture input0(64, 24), input1(64, 24);
  input0.fillRandom(1);
  input1.fillRandom(2);
  input0.setArea(6, 3, 50, 18);
  input1.setArea(6, 3, 50, 18);
  const ImageArea area = input0.area();
  for (int32_t value : {0, 1}) {
    side()->value = value;
    Picture work(64, 24);
    // The reference render takes input1 first, with field 12 of 0..25 and the same side value the
    // descriptor holds.
    falldownRender(0, 25, 12, &input1.view, &input0.view, &work.view, &area, value);
    EXPECT_EQ(vxtest::renderThroughHost(input0, input1, 25, 12).bytes,
              vxtest::withAreaOf(input0, work).bytes)
        << "side " << value;
  }
  // Resets the choice to its published default 0.
  side()->value = 0;
}

TEST(TxFalldown, OtherRequestsAnswerZero) {
  for (uint16_t action : {0, 1, 2, 4}) {
    ActionRequest request{};
    request.action = action;
    EXPECT_EQ(mainAction(&request), 0) << action;
  }
}

}  // namespace
