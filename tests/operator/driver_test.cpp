// The shared driver: the exchange with the host on every path, including
// each failure of its table, for two-input and single-input modules.
#include "operator/driver.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/fakeHost.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

extern "C" void* __real_malloc(size_t size);
namespace {
int failNextMallocs = 0;
}
// Link-time seam: the driver's work buffer allocation can be made to fail.
extern "C" void* __wrap_malloc(size_t size) {
  if (failNextMallocs > 0) {
    --failNextMallocs;
    return nullptr;
  }
  return __real_malloc(size);
}

namespace {

using vxtest::FakeHost;
using vxtest::Picture;
using Calls = std::vector<std::string>;

struct EffectLog {
  int calls = 0;
  int32_t result = 0;
  RenderJob job{};
  bool sawInput0InWork = false;
} effectLog;

// Writes luma 7 over the whole work area, then reports effectLog.result.
int32_t paintEffect(const RenderJob* job) {
  ++effectLog.calls;
  effectLog.job = *job;
  const ImageArea& a = job->area;
  effectLog.sawInput0InWork = a.width > 0 && a.height > 0 &&
                              job->out.data[a.top * job->out.width + a.left] ==
                                  job->view0.data[a.top * job->view0.width + a.left];
  YuvTriple seven = {7, 7, 7};
  for (int32_t y = a.top; y < a.bottom; ++y)
    for (int32_t x = a.left; x < a.right; ++x)
      yuv8PutPixel(&job->out, y * job->out.width + x, &seven);
  return effectLog.result;
}

int beginCalls = 0, endCalls = 0;
void countBegin() { ++beginCalls; }
void countEnd() { ++endCalls; }

const ModuleSpec kTwoInputs = {0, yuv8CopyArea, paintEffect, countBegin, countEnd};
const ModuleSpec kSingleInput = {1, nullptr, paintEffect, nullptr, nullptr};

ActionRequest render(int32_t lastField, int32_t fieldIndex) {
  ActionRequest r{};
  r.action = OP_ACTION_RENDER;
  r.lastField = lastField;
  r.fieldIndex = fieldIndex;
  return r;
}

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    effectLog = EffectLog{};
    beginCalls = endCalls = 0;
    Picture a(32, 4, 50), b(32, 4, 90);
    a.fillRandom(1);
    a.setArea(3, 1, 20, 2);
    b.setArea(3, 1, 20, 2);
    input0 = a;
    host.setInput(0, a);
    host.setInput(1, b);
  }
  void TearDown() override {
    EXPECT_EQ(host.outstanding(), 0);
    EXPECT_TRUE(host.violations().empty());
  }
  FakeHost host;
  Picture input0{32, 4};
};

TEST_F(DriverTest, RenderReplacesOnlyTheAreaAndReturnsPutResult) {
  host.setPutResult(12345);
  ActionRequest r = render(25, 12);
  EXPECT_EQ(driverRender(&r, &kTwoInputs), 12345);
  EXPECT_EQ(host.calls(), (Calls{"get 0", "get 1", "free 1", "put 0"}));
  EXPECT_EQ(host.fieldIndexes(), (std::vector<int32_t>{12, 12}));
  EXPECT_TRUE(effectLog.sawInput0InWork) << "pre-copy";
  const Picture& out = *host.output();
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      bool inside = x >= 3 && x < 23 && y >= 1 && y < 3;
      EXPECT_EQ(out.bytes[y * 32 + x], inside ? 7 : input0.bytes[y * 32 + x]) << x << "," << y;
    }
}

TEST_F(DriverTest, FailuresGiveBackEveryInputInOrder) {
  struct Case {
    const char* name;
    int failInput;   // -1: none
    int failMalloc;  // 1: the work buffer
    int32_t effectResult;
    Calls calls;
    int effectCalls;
  };
  const Case cases[] = {
      {"input0 missing", 0, 0, 0, {"get 0"}, 0},
      {"input1 missing", 1, 0, 0, {"get 0", "get 1", "free 0"}, 0},
      {"work buffer", -1, 1, 0, {"get 0", "get 1", "free 1", "free 0"}, 0},
      {"effect fails", -1, 0, 1, {"get 0", "get 1", "free 1", "free 0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost local;
    local.setInput(0, input0);
    if (c.failInput >= 0) local.failInput(c.failInput);
    effectLog = EffectLog{};
    effectLog.result = c.effectResult;
    failNextMallocs = c.failMalloc;
    ActionRequest r = render(10, 3);
    EXPECT_EQ(driverRender(&r, &kTwoInputs), -1);
    failNextMallocs = 0;
    EXPECT_EQ(local.calls(), c.calls);
    EXPECT_EQ(effectLog.calls, c.effectCalls);
    EXPECT_EQ(local.outstanding(), 0);
    EXPECT_TRUE(local.violations().empty());
  }
}

TEST_F(DriverTest, SingleInputModuleNeverAsksForInput1) {
  ActionRequest r = render(10, 4);
  EXPECT_EQ(driverRender(&r, &kSingleInput), 1);
  EXPECT_EQ(host.calls(), (Calls{"get 0", "put 0"}));
  EXPECT_EQ(effectLog.job.view1.data, nullptr);

  host.clear();
  effectLog.result = 3;
  EXPECT_EQ(driverRender(&r, &kSingleInput), -1);
  EXPECT_EQ(host.calls(), (Calls{"get 0", "free 0"}));
}

TEST_F(DriverTest, FailedEffectStillCopiesItsPartialOutputBack) {
  effectLog.result = 1;
  ActionRequest r = render(10, 4);
  EXPECT_EQ(driverRender(&r, &kSingleInput), -1);
  EXPECT_EQ(effectLog.calls, 1);  // the copy back happened before the result was looked at
}

TEST_F(DriverTest, LastFieldBelowOneReachesTheEffectAsOne) {
  for (int32_t last : {0, -5}) {
    ActionRequest r = render(last, 0);
    driverRender(&r, &kTwoInputs);
    EXPECT_EQ(effectLog.job.lastField, 1);
  }
}

TEST_F(DriverTest, EmptyAreaLeavesInput0Unchanged) {
  Picture a = input0;
  a.setArea(4, 2, 0, 2);
  host.setInput(0, a);
  ActionRequest r = render(10, 1);
  driverRender(&r, &kTwoInputs);
  EXPECT_EQ(host.output()->bytes, a.bytes);
  EXPECT_EQ(effectLog.calls, 1);
}

TEST_F(DriverTest, ActionDispatch) {
  ActionRequest r{};
  for (uint16_t code : {0, 4, 99, 0xFFFF}) {
    r.action = code;
    EXPECT_EQ(driverAction(&r, &kTwoInputs), 0);
  }
  r.action = OP_ACTION_BEGIN;
  EXPECT_EQ(driverAction(&r, &kTwoInputs), 0);
  r.action = OP_ACTION_END;
  EXPECT_EQ(driverAction(&r, &kTwoInputs), 0);
  EXPECT_EQ(driverAction(&r, &kSingleInput), 0);  // no release function: nothing to do
  EXPECT_EQ(beginCalls, 1);
  EXPECT_EQ(endCalls, 1);
  EXPECT_TRUE(host.calls().empty());
  r = render(10, 2);
  EXPECT_EQ(driverAction(&r, &kTwoInputs), 1);
}

}  // namespace
