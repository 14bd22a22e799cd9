// The shared driver: the tag list it builds from a module's description,
// parameter values and the state record reaching the effect, and the
// exchange with the host on every path, including each failure of its
// table, for two-input and single-input modules.
#include "operator/driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "tests/support/fakeHost.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

// With the linker's --wrap=malloc, this names the real allocator, so the wrapper can pass calls
// through.
extern "C" void* __real_malloc(size_t size);
namespace {
// The number of upcoming allocations that fail; each refused call lowers it by one.
int failNextMallocs = 0;
}
// Link-time seam: the driver's work buffer allocation can be made to fail.
extern "C" void* __wrap_malloc(size_t size) {
  // Only the next failNextMallocs allocations return null, and every later call reaches the real
  // malloc.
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

// Record of the most recent effect call, reset in SetUp and by tests that run their own cases.
struct EffectLog {
  int calls = 0;
  int32_t result = 0;
  RenderJob job{};
  // Set when the work picture's top-left area pixel already equals input 0's before painting,
  // which shows the pre-copy happened. An empty area leaves it false without reading.
  bool sawInput0InWork = false;
  std::vector<void*> states;  // job->state of each call
} effectLog;

// Writes luma 7 over the whole work area, then reports effectLog.result.
int32_t paintEffect(const RenderJob* job) {
  ++effectLog.calls;
  effectLog.job = *job;
  effectLog.states.push_back(job->state);
  const ImageArea& a = job->area;
  // Only the top-left pixel of the area is compared.
  effectLog.sawInput0InWork = a.width > 0 && a.height > 0 &&
                              job->out.data[a.top * job->out.width + a.left] ==
                                  job->view0.data[a.top * job->view0.width + a.left];
  YuvTriple seven = {7, 7, 7};
  // The painting covers exactly [left, right) by [top, bottom), so pixels outside the area show
  // what the driver copied back.
  for (int32_t y = a.top; y < a.bottom; ++y)
    for (int32_t x = a.left; x < a.right; ++x)
      yuv8PutPixel(&job->out, y * job->out.width + x, &seven);
  return effectLog.result;
}

// The state pointer each BEGIN and END hook received, in call order.
std::vector<void*> beginStates, endStates;  // the state of each BEGIN and END call
void recordBegin(void* state) { beginStates.push_back(state); }
void recordEnd(void* state) { endStates.push_back(state); }

constexpr ChoiceDescription kDirections[] = {{"normal", "Normal", 6}, {"reverse", "Reverse", 4}};
// Four parameters. kTwoInputs takes the first two (count 2), and kFourParams takes all four.
// Direction defaults to its second entry, position 1.
constexpr ParamDescription kParams[] = {
    rangeParam("shake", "Shake", "strength", 181, 185, 0, 15, 5),
    choiceParam("direction", "Direction", "order", 171, /*style=*/1, kDirections,
                /*defaultPosition=*/1),
    rangeParam("block-size", "Block size", "width", 241, 242, 8, 25, 16),
    rangeParam("ramp", "Ramp", "share", 184, 188, 0, 99, 25)};
constexpr char kIdent[] = "$Id: test.cpp,v 1.1 vxfx Exp $";

constexpr OperatorDescription kTwoInputsDescription = {"tx_two", "Two", "two inputs", 0, kParams, 2,
                                                       0,        0,     kIdent};
constexpr OperatorDescription kSingleInputDescription = {
    "fx_one", "One", "one input", 1, nullptr, 0, 0, 0, kIdent};
constexpr OperatorDescription kFourParamsDescription = {
    "fx_four", "Four", "four parameters", 1, kParams, 4, 0, 0, kIdent};
// The three descriptions are checked at compile time, so the driver tests never start from an
// invalid one.
static_assert(descriptionIsValid(kTwoInputsDescription) &&
              descriptionIsValid(kSingleInputDescription) &&
              descriptionIsValid(kFourParamsDescription));

// Only kTwoInputs supplies BEGIN and END hooks and yuv8CopyArea; the other two specs leave them
// null.
const ModuleSpec kTwoInputs = {
    &kTwoInputsDescription, yuv8CopyArea, paintEffect, recordBegin, recordEnd, nullptr,
    sizeof(DriverNoState)};
const ModuleSpec kSingleInput = {
    &kSingleInputDescription, nullptr, paintEffect, nullptr, nullptr, nullptr,
    sizeof(DriverNoState)};
const ModuleSpec kFourParams = {
    &kFourParamsDescription, nullptr, paintEffect, nullptr, nullptr, nullptr,
    sizeof(DriverNoState)};

// The tag list and descriptors a module's entry points keep.
struct MadeModule {
  // driverDescriptorsOf is given the address of the member it initialises, so the descriptors can
  // point into themselves; MakesTheContractDescriptors checks this through choiceCodes.
  explicit MadeModule(const ModuleSpec* module)
      : descriptors(driverDescriptorsOf(*module->description, &descriptors)) {}
  // Zero-initialised so a test can see that nothing was written past the end tag.
  OperatorTag tags[DRIVER_TAG_CAPACITY] = {};
  DriverDescriptors descriptors;
};

// Only this function's address matters; the tag list test compares it.
int32_t testAction(const ActionRequest*) { return 0; }

ActionRequest render(int32_t lastField, int32_t fieldIndex) {
  ActionRequest r{};
  r.action = OP_ACTION_RENDER;
  r.lastField = lastField;
  r.fieldIndex = fieldIndex;
  return r;
}

class DriverTest : public ::testing::Test {
 protected:
  // Input 0 is random with its area at left 3, top 1, size 20x2, that is x 3 to 22 and y 1 to 2. A
  // copy is kept to compare the untouched output.
  void SetUp() override {
    effectLog = EffectLog{};
    beginStates.clear();
    endStates.clear();
    Picture a(32, 4, 50), b(32, 4, 90);
    a.fillRandom(1);
    a.setArea(3, 1, 20, 2);
    b.setArea(3, 1, 20, 2);
    input0 = a;
    host.setInput(0, a);
    host.setInput(1, b);
  }
  // Every test must give back each field it got and break no host rule.
  void TearDown() override {
    EXPECT_EQ(host.outstanding(), 0);
    EXPECT_TRUE(host.violations().empty());
  }
  // The module's descriptors, made as its GetOperatorInfo makes them.
  DriverDescriptors* descriptorsOf(const ModuleSpec* module) {
    // try_emplace makes one MadeModule per spec and keeps it, so descriptors persist across calls
    // like a loaded module's statics. driverTagList then returns the list already built.
    MadeModule& made = madeModules.try_emplace(module, module).first->second;
    driverTagList(module, testAction, made.tags, &made.descriptors);
    return &made.descriptors;
  }
  int32_t driverRender(const ActionRequest* request, const ModuleSpec* module) {
    // All fixture renders share the one state record.
    return driverAction(request, module, descriptorsOf(module), &state);
  }
  std::map<const ModuleSpec*, MadeModule> madeModules;
  FakeHost host;
  Picture input0{32, 4};
  DriverNoState state{};
};

// Input 1 is freed before input 0 is put, both gets carry field index 12, and the host's put
// result comes back unchanged.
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

// Each case checks which fields are obtained and given back: input 1 is freed before input 0, and
// every failure returns -1.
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
    // Constructing local installs it as the field provider in place of the fixture's host, whose
    // log stays empty. Its destructor clears the provider.
    FakeHost local;
    local.setInput(0, input0);
    if (c.failInput >= 0) local.failInput(c.failInput);
    effectLog = EffectLog{};
    effectLog.result = c.effectResult;
    // Set just before the render so only the driver's allocation fails, and cleared right after so
    // later allocations succeed.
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

// With singleInput set, only input 0 is fetched and view1 stays null. A nonzero effect result (3)
// turns the put into a free and returns -1.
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

// A lastField of 0 or -5 reaches the effect raised to 1.
TEST_F(DriverTest, LastFieldBelowOneReachesTheEffectAsOne) {
  for (int32_t last : {0, -5}) {
    ActionRequest r = render(last, 0);
    driverRender(&r, &kTwoInputs);
    EXPECT_EQ(effectLog.job.lastField, 1);
  }
}

// Width 0 gives an empty area: the effect still runs once, but the output equals input 0 byte for
// byte.
TEST_F(DriverTest, EmptyAreaLeavesInput0Unchanged) {
  Picture a = input0;
  a.setArea(4, 2, 0, 2);
  host.setInput(0, a);
  ActionRequest r = render(10, 1);
  driverRender(&r, &kTwoInputs);
  EXPECT_EQ(host.output()->bytes, a.bytes);
  EXPECT_EQ(effectLog.calls, 1);
}

// Unknown codes 0, 4, 99 and 0xFFFF answer 0 without touching the host. BEGIN and END each pass on
// the state pointer given to that call, not an earlier one.
TEST_F(DriverTest, ActionDispatchHandsEveryCallTheStateRecord) {
  ActionRequest r{};
  for (uint16_t code : {0, 4, 99, 0xFFFF}) {
    r.action = code;
    EXPECT_EQ(driverAction(&r, &kTwoInputs, descriptorsOf(&kTwoInputs), &state), 0);
  }
  DriverNoState other{};
  r.action = OP_ACTION_BEGIN;
  EXPECT_EQ(driverAction(&r, &kTwoInputs, descriptorsOf(&kTwoInputs), &state), 0);
  r.action = OP_ACTION_END;
  EXPECT_EQ(driverAction(&r, &kTwoInputs, descriptorsOf(&kTwoInputs), &other), 0);
  // No release function: nothing to do.
  EXPECT_EQ(driverAction(&r, &kSingleInput, descriptorsOf(&kSingleInput), &state), 0);
  EXPECT_EQ(beginStates, (std::vector<void*>{&state}));
  EXPECT_EQ(endStates, (std::vector<void*>{&other}));
  EXPECT_TRUE(host.calls().empty());
  r = render(10, 2);
  // Renders also carry their own call's state, so two records can be in use with one module.
  EXPECT_EQ(driverAction(&r, &kTwoInputs, descriptorsOf(&kTwoInputs), &state), 1);
  EXPECT_EQ(driverAction(&r, &kTwoInputs, descriptorsOf(&kTwoInputs), &other), 1);
  EXPECT_EQ(effectLog.states, (std::vector<void*>{&state, &other}));
  EXPECT_EQ(effectLog.job.random, nullptr) << "inside an image the host's rand draws";
}

// Values are read from the descriptors at each render, so a host's setting
// between fields reaches the next one; unused slots give 0.
TEST_F(DriverTest, ParamValuesAreReadFromTheDescriptorsAtEachRender) {
  // Slot 0 is the shake range at default 5, and slot 1 is the direction at position 1.
  DriverDescriptors* descriptors = descriptorsOf(&kTwoInputs);
  ParamDescriptor& shake = descriptors->params[0];
  ParamDescriptor& direction = descriptors->params[1];
  EXPECT_EQ(driverParamValue(&shake), 5);
  EXPECT_EQ(driverParamValue(&direction), 1);
  ActionRequest r = render(10, 2);
  ASSERT_EQ(driverRender(&r, &kTwoInputs), 1);
  EXPECT_EQ(effectLog.job.params[0], 5);
  EXPECT_EQ(effectLog.job.params[1], 1);
  // Slots past the description's count of 2 read 0.
  EXPECT_EQ(effectLog.job.params[2], 0);
  EXPECT_EQ(effectLog.job.params[3], 0);

  // These writes stand for a host setting values between fields; the next render sees 15 and 0.
  shake.range.value = 15;
  direction.choice.value = 0;
  ASSERT_EQ(driverRender(&r, &kTwoInputs), 1);
  EXPECT_EQ(effectLog.job.params[0], 15);
  EXPECT_EQ(effectLog.job.params[1], 0);

  // kFourParams has its own MadeModule, so slots 2 and 3 show the block-size and ramp defaults, 16
  // and 25.
  ASSERT_EQ(driverRender(&r, &kFourParams), 1);
  EXPECT_EQ(effectLog.job.params[2], 16);
  EXPECT_EQ(effectLog.job.params[3], 25);
}

TEST(DriverTagList, ListsTheSpecInTagOrder) {
  struct Case {
    const ModuleSpec* module;
    std::vector<uint32_t> tags;
  };
  // Each list has six fixed tags around one PARAM tag per parameter, which is why params is size
  // minus 6.
  const Case cases[] = {
      {&kTwoInputs,
       {OP_TAG_00, OP_TAG_SINGLE_INPUT, OP_TAG_PARAM1, OP_TAG_PARAM2, OP_TAG_ACTION, OP_TAG_IDENT,
        OP_TAG_0D, OP_TAG_END}},
      {&kSingleInput,
       {OP_TAG_00, OP_TAG_SINGLE_INPUT, OP_TAG_ACTION, OP_TAG_IDENT, OP_TAG_0D, OP_TAG_END}},
      {&kFourParams,
       {OP_TAG_00, OP_TAG_SINGLE_INPUT, OP_TAG_PARAM1, OP_TAG_PARAM2, OP_TAG_PARAM3, OP_TAG_PARAM4,
        OP_TAG_ACTION, OP_TAG_IDENT, OP_TAG_0D, OP_TAG_END}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags.size());
    MadeModule made(c.module);
    OperatorTag* tags = made.tags;
    const DriverDescriptors& descriptors = made.descriptors;
    ASSERT_EQ(driverTagList(c.module, testAction, tags, &made.descriptors), tags);
    const size_t params = c.tags.size() - 6;
    for (size_t i = 0; i < c.tags.size(); ++i) EXPECT_EQ(tags[i].tag, c.tags[i]) << i;
    for (size_t i = c.tags.size(); i < DRIVER_TAG_CAPACITY; ++i) {
      EXPECT_EQ(tags[i].tag, 0u) << "nothing written past the end tag: " << i;
    }
    // The values hold 0 for the first tag and the singleInput flag next. Then come pointers into
    // this module's own descriptors, the action, the ident string and 1 for the 0D tag.
    EXPECT_EQ(tags[0].value.number, 0u);
    EXPECT_EQ(tags[1].value.number, static_cast<uint32_t>(c.module->description->singleInput));
    for (size_t i = 0; i < params; ++i)
      EXPECT_EQ(tags[2 + i].value.pointer, &descriptors.params[i]);
    EXPECT_EQ(tags[2 + params].value.action, &testAction);
    EXPECT_EQ(tags[3 + params].value.pointer, kIdent);
    EXPECT_EQ(tags[4 + params].value.number, 1u);
  }
}

// The descriptors are the contract's records of the description, each at
// its default.
TEST(DriverTagList, MakesTheContractDescriptors) {
  // The range gets style 4 and reserved 0, neither of which rangeParam's arguments carry; infoId
  // 185 and limits 0 to 15 come from the description.
  const MadeModule made(&kFourParams);
  const DriverDescriptors& descriptors = made.descriptors;
  const ParamRange& shake = descriptors.params[0].range;
  EXPECT_EQ(shake.kind, PARAM_RANGE);
  EXPECT_EQ(shake.nameId, 181);
  EXPECT_EQ(shake.style, 4);
  EXPECT_EQ(shake.infoId, 185);
  EXPECT_EQ(shake.reserved, 0);
  EXPECT_EQ(shake.minimum, 0);
  EXPECT_EQ(shake.maximum, 15);
  EXPECT_EQ(shake.value, 5);
  const ParamChoice& direction = descriptors.params[1].choice;
  EXPECT_EQ(direction.kind, PARAM_CHOICE);
  EXPECT_EQ(direction.nameId, 171);
  EXPECT_EQ(direction.style, 1);
  EXPECT_EQ(direction.value, 1);
  // The choice codes live in the descriptors' own choiceCodes row for slot 1, followed by a 0.
  ASSERT_EQ(direction.choices, descriptors.choiceCodes[1]);
  EXPECT_EQ(std::vector<int32_t>(direction.choices, direction.choices + 3),
            (std::vector<int32_t>{6, 4, 0}));
  EXPECT_EQ(descriptors.params[3].range.value, 25);
}

// The list is built on the first call only: later calls hand back the same
// entries, including what a host patched or wrote in between.
TEST(DriverTagList, IsBuiltOnceAndKeepsAHostsPatches) {
  // Entry 2 is the first parameter and entry 5 the ident value. Both are overwritten, and the
  // second call must return them as patched, with the 0D tag still at entry 6.
  MadeModule made(&kTwoInputs);
  OperatorTag* first = driverTagList(&kTwoInputs, testAction, made.tags, &made.descriptors);
  ParamDescriptor patched = made.descriptors.params[0];
  first[2].value.pointer = &patched;
  first[5].value.number = 2;
  OperatorTag* again = driverTagList(&kTwoInputs, testAction, made.tags, &made.descriptors);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again[2].value.pointer, &patched);
  EXPECT_EQ(again[5].value.number, 2u);
  EXPECT_EQ(again[6].tag, OP_TAG_0D);
}

// The library's path: the job's input 0 area is pre-copied into the work
// picture, the effect runs there, and the work area is copied into the target.
TEST(DriverRenderJob, CopiesTheWorkAreaBackIntoTheTarget) {
  // driverRenderJob is called directly without a host. The effect's result, 4, comes back as is,
  // where driverAction would have turned a nonzero result into -1.
  effectLog = EffectLog{};
  Picture input(32, 4, 50), target(32, 4, 90);
  input.fillRandom(3);
  target.fillRandom(4);
  input.setArea(5, 1, 12, 2);
  // The area runs from left 5, top 1, 12 wide and 2 high, that is x 5 to 16 and y 1 to 2. Pixels
  // outside it must keep the target's own bytes.
  target.setArea(5, 1, 12, 2);
  const Picture before = target;
  // The work buffer is zeroed, so a matching pixel in the effect proves the pre-copy, not leftover
  // memory.
  std::vector<uint8_t> work(before.bytes.size(), 0);
  DriverNoState state{};
  RenderJob job{};
  job.lastField = 10;
  job.view0 = input.view;
  job.area = input.area();
  job.state = &state;
  effectLog.result = 4;
  EXPECT_EQ(driverRenderJob(&kTwoInputs, &job, work.data(), &target.field), 4);
  EXPECT_TRUE(effectLog.sawInput0InWork) << "pre-copy";
  EXPECT_EQ(effectLog.states, (std::vector<void*>{&state}));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const bool inside = x >= 5 && x < 17 && y >= 1 && y < 3;
      EXPECT_EQ(target.luma(x, y), inside ? 7 : before.bytes[static_cast<size_t>(y * 32 + x)])
          << x << "," << y;
    }
}

}  // namespace
