// tx_across: its tag list and descriptor, and renders through a fake host
// that hand the effect both inputs in order with the direction the host set.
#include <gtest/gtest.h>

#include "effects/across.h"
#include "tests/modules/moduleTest.h"
#include "tests/support/fakeHost.h"
#include "tests/support/stretchTables.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

using vxtest::Picture;

TEST(TxAcross, TagListAndDirectionDescriptor) {
  EXPECT_EQ(vxtest::tagWords(),
            (std::vector<uint32_t>{OP_TAG_00, OP_TAG_SINGLE_INPUT, OP_TAG_PARAM1, OP_TAG_ACTION,
                                   OP_TAG_IDENT, OP_TAG_0D, OP_TAG_END}));
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_00), 0u);
  // Here SINGLE_INPUT carries 0, where the single-input effects above carry 1. This module takes
  // inputs 0 and 1.
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_SINGLE_INPUT), 0u);
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_0D), 1u);
  EXPECT_EQ(vxtest::findTag(OP_TAG_ACTION)->value.action, mainAction);
  EXPECT_TRUE(vxtest::identNames("across.cpp"));
  const ParamChoice* p = vxtest::descriptor<ParamChoice>(OP_TAG_PARAM1);
  EXPECT_EQ(p->kind, PARAM_CHOICE);
  EXPECT_EQ(p->nameId, 171);
  EXPECT_EQ(p->style, 1);
  // The four directions 2, 4, 6 and 8, read together with the 0 that ends the list.
  EXPECT_EQ(std::vector<int32_t>(p->choices, p->choices + 5),
            (std::vector<int32_t>{2, 4, 6, 8, 0}));
  EXPECT_EQ(p->value, 0);
  vxtest::expectOtherActionsAnswerZero();
}

TEST(TxAcross, RendersWithTheDirectionTheHostSet) {
  vxtest::FakeHost host;
  Picture input0(736, 296), input1(736, 296);
  input0.fillRandom(1);
  input1.fillRandom(2);
  input0.setArea(8, 4, 720, 288);
  input1.setArea(8, 4, 720, 288);
  host.setInput(0, input0);
  host.setInput(1, input1);
  ParamChoice* direction = vxtest::descriptor<ParamChoice>(OP_TAG_PARAM1);
  // Values 0 to 3 select the four listed choices. 7 lies past them; the test checks only that the
  // render still succeeds and matches acrossRender given the same 7.
  for (int32_t value : {0, 1, 2, 3, 7}) {
    SCOPED_TRACE(value);
    host.clear();
    direction->value = value;
    const ActionRequest r = vxtest::actionRequest(OP_ACTION_RENDER, 25, 12);
    EXPECT_EQ(mainAction(&r), 1);
    EXPECT_EQ(host.calls(), (std::vector<std::string>{"get 0", "get 1", "free 1", "put 0"}));
    EXPECT_EQ(host.fieldIndexes(), (std::vector<int32_t>{12, 12}));
    EXPECT_EQ(host.outstanding(), 0);
    EXPECT_TRUE(host.violations().empty());

    Picture work(736, 296);
    const ImageArea area = input0.area();
    // Work starts as a copy of input0's area. acrossRender then takes input1 before input0, the
    // order in which the module must pass them.
    yuv8CopyArea(&input0.view, &work.view, &area);
    acrossRender(vxtest::newStretchTables().get(), 0, 25, 12, &input1.view, &input0.view,
                 &work.view, &area, value);
    ASSERT_NE(host.output(), nullptr);
    EXPECT_EQ(host.output()->bytes, vxtest::withAreaOf(input0, work).bytes);
  }
  // Restores the published default for later tests.
  direction->value = 0;
}

}  // namespace
