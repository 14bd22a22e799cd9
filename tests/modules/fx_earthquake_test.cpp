// fx_earthquake: its tag list and four range descriptors, and single-input
// renders through a fake host with the strengths the host set (rand is
// substituted at link time so both renders see the same draws).
#include <gtest/gtest.h>

#include <deque>

#include "effects/earthquake.h"
#include "tests/modules/moduleTest.h"
#include "tests/support/fakeHost.h"

namespace {
// Values __wrap_rand hands out, front first. It is refilled before each render so the module's
// render and the direct earthquakeRender call consume the same draws.
std::deque<int> draws;
}

extern "C" int __wrap_rand(void) {
  // Once the queue is drained every call answers 8, so any draws beyond the three queued stay the
  // same from run to run.
  if (draws.empty()) return 8;
  const int v = draws.front();
  draws.pop_front();
  return v;
}

namespace {

using vxtest::Picture;

TEST(FxEarthquake, TagListAndRangeDescriptors) {
  EXPECT_EQ(vxtest::tagWords(),
            (std::vector<uint32_t>{OP_TAG_00, OP_TAG_SINGLE_INPUT, OP_TAG_PARAM1, OP_TAG_PARAM2,
                                   OP_TAG_PARAM3, OP_TAG_PARAM4, OP_TAG_ACTION, OP_TAG_IDENT,
                                   OP_TAG_0D, OP_TAG_END}));
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_00), 0u);
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_SINGLE_INPUT), 1u);
  EXPECT_EQ(vxtest::tagNumber(OP_TAG_0D), 1u);
  EXPECT_EQ(vxtest::findTag(OP_TAG_ACTION)->value.action, mainAction);
  EXPECT_TRUE(vxtest::identNames("earthquake.cpp"));
  struct Expected {
    uint32_t tag;
    uint16_t nameId;
    int32_t maximum, value;
  };
  // Parameters 1 to 3 share maximum 15 and default 5, and parameter 4 has maximum 99 and default
  // 25. infoId is nameId plus 4, so 181 gives 185.
  for (const Expected& e :
       {Expected{OP_TAG_PARAM1, 181, 15, 5}, Expected{OP_TAG_PARAM2, 182, 15, 5},
        Expected{OP_TAG_PARAM3, 183, 15, 5}, Expected{OP_TAG_PARAM4, 184, 99, 25}}) {
    const ParamRange* p = vxtest::descriptor<ParamRange>(e.tag);
    EXPECT_EQ(p->kind, PARAM_RANGE);
    EXPECT_EQ(p->nameId, e.nameId);
    EXPECT_EQ(p->style, 4);
    EXPECT_EQ(p->infoId, e.nameId + 4);
    EXPECT_EQ(p->reserved, 0);
    EXPECT_EQ(p->minimum, 0);
    EXPECT_EQ(p->maximum, e.maximum);
    EXPECT_EQ(p->value, e.value);
  }
  vxtest::expectOtherActionsAnswerZero();
}

TEST(FxEarthquake, SingleInputRenderWithTheStrengthsTheHostSet) {
  vxtest::FakeHost host;
  Picture input0(736, 296);
  input0.fillRandom(1);
  input0.setArea(8, 4, 720, 288);
  host.setInput(0, input0);
  ParamRange* x = vxtest::descriptor<ParamRange>(OP_TAG_PARAM1);
  ParamRange* ramp = vxtest::descriptor<ParamRange>(OP_TAG_PARAM4);
  // The strengths reach the module only through the descriptors. The direct call below passes the
  // matching 15, 5, 5, 0, with parameters 2 and 3 left at their default 5.
  x->value = 15;
  ramp->value = 0;
  const int shake[] = {15, 0, 3};
  draws.assign(shake, shake + 3);
  const ActionRequest r = vxtest::actionRequest(OP_ACTION_RENDER, 100, 0);
  EXPECT_EQ(mainAction(&r), 1);
  EXPECT_EQ(host.calls(), (std::vector<std::string>{"get 0", "put 0"}));
  EXPECT_EQ(host.outstanding(), 0);
  EXPECT_TRUE(host.violations().empty());

  Picture work(736, 296);
  const ImageArea area = input0.area();
  // Refilled because the module's render above consumed the queue.
  draws.assign(shake, shake + 3);
  earthquakeRender(nullptr, 0, 100, 0, &input0.view, &work.view, &area, 15, 5, 5, 0);
  ASSERT_NE(host.output(), nullptr);
  EXPECT_EQ(host.output()->bytes, vxtest::withAreaOf(input0, work).bytes);
  // Puts back the published defaults, 5 and 25, so later tests see them.
  x->value = 5;
  ramp->value = 25;
}

TEST(FxEarthquake, InputMissingGivesNoField) {
  vxtest::FakeHost host;
  host.failInput(0);
  const ActionRequest r = vxtest::actionRequest(OP_ACTION_RENDER, 10, 3);
  // A failed get of input 0 answers -1 and no put follows.
  EXPECT_EQ(mainAction(&r), -1);
  EXPECT_EQ(host.calls(), (std::vector<std::string>{"get 0"}));
}

}  // namespace
