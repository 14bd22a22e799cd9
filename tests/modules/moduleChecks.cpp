/*
 * Checks shared by the two-input module tests. expectChoiceModuleTags walks the published tag list
 * in its fixed order, then inspects the choice descriptor and the ident string. renderThroughHost
 * drives one render through mainAction against a FakeHost and returns what was put. withAreaOf
 * builds the output such a render must produce, starting from a work picture the test computed by
 * calling the effect directly.
 */
#include "tests/modules/moduleChecks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "operator/module.h"
#include "tests/support/fakeHost.h"

namespace vxtest {

void expectChoiceModuleTags(OperatorTag* tags, uint16_t nameId, int32_t style,
                            const std::vector<int32_t>& choices, const std::string& identFile) {
  // The caller's list must be the very pointer GetOperatorInfo returns now.
  ASSERT_EQ(GetOperatorInfo(), tags);
  const std::vector<uint32_t> order = {OP_TAG_00,     OP_TAG_SINGLE_INPUT, OP_TAG_PARAM1,
                                       OP_TAG_ACTION, OP_TAG_IDENT,        OP_TAG_0D,
                                       OP_TAG_END};
  for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(tags[i].tag, order[i]) << i;
  EXPECT_EQ(tags[0].value.number, 0u);
  EXPECT_EQ(tags[1].value.number, 0u);
  EXPECT_EQ(tags[3].value.action, &mainAction);
  EXPECT_EQ(tags[5].value.number, 1u);

  const auto* param = static_cast<const ParamChoice*>(tags[2].value.pointer);
  EXPECT_EQ(param->kind, PARAM_CHOICE);
  EXPECT_EQ(param->nameId, nameId);
  EXPECT_EQ(param->style, style);
  EXPECT_EQ(param->value, 0);
  std::vector<int32_t> listed;
  // The choice list ends at a 0 that is not collected, so {8, 2, 0} yields {8, 2}.
  for (const int32_t* c = param->choices; *c != 0; ++c) listed.push_back(*c);
  EXPECT_EQ(listed, choices);

  const std::string ident = static_cast<const char*>(tags[4].value.pointer);
  EXPECT_EQ(ident.rfind("$Id: " + identFile + ",v ", 0), 0u) << ident;
}

Picture renderThroughHost(const Picture& input0, const Picture& input1, int32_t lastField,
                          int32_t fieldIndex) {
  FakeHost host;
  host.setInput(0, input0);
  host.setInput(1, input1);
  // An arbitrary put result. The expected return of 77, not 1, shows that mainAction hands back
  // the host's put answer.
  host.setPutResult(77);
  ActionRequest request{};
  request.action = OP_ACTION_RENDER;
  request.lastField = lastField;
  request.fieldIndex = fieldIndex;
  EXPECT_EQ(mainAction(&request), 77);
  // Input 1 is released before input 0 goes back through the put. Both gets carry the request's
  // field index.
  EXPECT_EQ(host.calls(), (std::vector<std::string>{"get 0", "get 1", "free 1", "put 0"}));
  EXPECT_EQ(host.fieldIndexes(), (std::vector<int32_t>{fieldIndex, fieldIndex}));
  EXPECT_EQ(host.outstanding(), 0);
  EXPECT_TRUE(host.violations().empty());
  // When nothing was put, a 2x2 picture is returned so the caller's byte comparison fails instead
  // of dereferencing null.
  return host.output() ? *host.output() : Picture(2, 2);
}

Picture withAreaOf(const Picture& input0, const Picture& work) {
  Picture expected = input0;
  // Only the area of work is copied over the copy of input0. Pixels outside the area keep input0's
  // values.
  yuv8CopyAreaToField(&work.view, &expected.field);
  return expected;
}

}  // namespace vxtest
