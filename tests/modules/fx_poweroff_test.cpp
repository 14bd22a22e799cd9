// fx_poweroff: its tag list without parameters, and single-input renders
// through a fake host for each stage.
#include <gtest/gtest.h>

#include "effects/poweroff.h"
#include "tests/modules/moduleTest.h"
#include "tests/support/fakeHost.h"
#include "tests/support/stretchTables.h"

namespace {

using vxtest::Picture;

TEST(FxPoweroff, TagListWithoutParameters) {
  EXPECT_EQ(vxtest::tagWords(),
            (std::vector<uint32_t>{OP_TAG_00, OP_TAG_SINGLE_INPUT, OP_TAG_ACTION, OP_TAG_IDENT,
                                   OP_TAG_0D, OP_TAG_END}));
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_00), 0u);
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_SINGLE_INPUT), 1u);
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_0D), 1u);
  EXPECT_EQ(vxtest::findTag(OP_TAG_ACTION)->value.action, mainAction);
  EXPECT_TRUE(vxtest::identNames("poweroff.cpp"));
  vxtest::expectOtherActionsAnswerZero();
}

TEST(FxPoweroff, SingleInputRenderOfEachStage) {
  vxtest::FakeHost host;
  Picture input0(736, 296);
  input0.fillRandom(1);
  input0.setArea(8, 4, 720, 288);
  host.setInput(0, input0);
  // Field indexes from the first to the last of 0..30, including two in between.
  for (int32_t n : {0, 9, 15, 30}) {
    SCOPED_TRACE(n);
    host.clear();
    const ActionRequest r = vxtest::actionRequest(OP_ACTION_RENDER, 30, n);
    EXPECT_EQ(mainAction(&r), 1);
    EXPECT_EQ(host.calls(), (std::vector<std::string>{"get 0", "put 0"}));
    // One get was made, and it carried the request's field index n.
    EXPECT_EQ(host.fieldIndexes(), (std::vector<int32_t>{n}));
    EXPECT_EQ(host.outstanding(), 0);
    EXPECT_TRUE(host.violations().empty());

    Picture work(736, 296);
    const ImageArea area = input0.area();
    // The reference is poweroffRender called directly on a fresh work picture with new stretch
    // tables. The host's output must equal input0 with its area taken from that work picture.
    poweroffRender(vxtest::newStretchTables().get(), 0, 30, n, &input0.view, &work.view, &area);
    ASSERT_NE(host.output(), nullptr);
    EXPECT_EQ(host.output()->bytes, vxtest::withAreaOf(input0, work).bytes);
  }
}

}  // namespace
