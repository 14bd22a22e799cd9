// tx_whirl as the host drives it: tag list, parameter, one render.
#include <gtest/gtest.h>

#include "effects/whirl.h"
#include "operator/module.h"
#include "tests/modules/moduleChecks.h"

namespace {

using vxtest::Picture;

// Like the rain test, this takes the third tag entry and drops const so the test can set the
// value.
ParamChoice* direction() {
  return const_cast<ParamChoice*>(
      static_cast<const ParamChoice*>(GetOperatorInfo()[2].value.pointer));
}

TEST(TxWhirl, PublishesItsTagListAndDirectionChoice) {
  vxtest::expectChoiceModuleTags(GetOperatorInfo(), 221, 0, {222, 223}, "whirl.cpp");
}

// Both inputs share one area, so input 0's area is the one passed to whirlRender.
TEST(TxWhirl, RendersTheChosenDirectionIntoInputZerosArea) {
  Picture input0(64, 24), input1(64, 24);
  input0.fillRandom(3);
  input1.fillRandom(4);
  input0.setArea(6, 3, 51, 17);
  input1.setArea(6, 3, 51, 17);
  const ImageArea area = input0.area();
  // A value past the two entries whirls in, like 0.
  for (int32_t value : {0, 1, 2}) {
    direction()->value = value;
    Picture work(64, 24);
    // Each value is rendered directly into a work picture with direction 1 only when the value is
    // 1. The host render must then match input 0 with only its area taken from that work picture.
    whirlRender(0, 10, 4, &input1.view, &input0.view, &work.view, &area, value == 1 ? 1 : 0);
    EXPECT_EQ(vxtest::renderThroughHost(input0, input1, 10, 4).bytes,
              vxtest::withAreaOf(input0, work).bytes)
        << "direction " << value;
  }
  // The module's choice is static, so it is reset for the tests that follow.
  direction()->value = 0;
}

// Action codes 0, 1, 2 and 4 answer 0 without any host being installed.
TEST(TxWhirl, OtherRequestsAnswerZero) {
  for (uint16_t action : {0, 1, 2, 4}) {
    ActionRequest request{};
    request.action = action;
    EXPECT_EQ(mainAction(&request), 0) << action;
  }
}

}  // namespace
