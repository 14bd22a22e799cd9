// A deliverable renders byte for byte what its module code renders when
// linked directly. Compiled once and linked once per deliverable, with the
// module code and a one-line source that names it (kDeliverable); the
// module's own tag list says which inputs it takes and which parameter
// settings to try.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "operator/module.h"
#include "tests/support/fakeHost.h"

// Defined by the separately linked one-line source; it names the shared object loaded from
// VX_PLUGIN_DIR, with ".so" appended.
extern const char kDeliverable[];

namespace {

using vxtest::FakeHost;
using vxtest::Picture;

// The parts of a tag list the test drives: the action entry point and the parameter descriptors in
// the order their tags appear. The descriptors are the module's live objects, so writing a value
// through one changes what the operator reads on its next action.
struct Operator {
  OperatorActionFn action = nullptr;
  std::vector<ParamDescriptor*> params;
};

// Walks the list up to OP_TAG_END. A later ACTION tag overwrites an earlier one, and each tag from
// PARAM1 to PARAM4 appends its pointer. The const is cast away because runUse writes settings
// through these pointers.
Operator describe(OperatorTag* list) {
  Operator op;
  for (OperatorTag* tag = list; tag->tag != OP_TAG_END; ++tag) {
    if (tag->tag == OP_TAG_ACTION) op.action = tag->value.action;
    if (tag->tag >= OP_TAG_PARAM1 && tag->tag <= OP_TAG_PARAM4)
      op.params.push_back(static_cast<ParamDescriptor*>(const_cast<void*>(tag->value.pointer)));
  }
  return op;
}

// Returns a reference, not a copy, to the range value for PARAM_RANGE and to the choice value for
// every other kind. Callers use it both to read the defaults and to set a trial value.
int32_t& valueOf(ParamDescriptor* p) {
  return p->header.kind == PARAM_RANGE ? p->range.value : p->choice.value;
}

// The defaults, then each parameter in turn at each choice or at both ends
// of its range, the others at their defaults.
std::vector<std::vector<int32_t>> settingsToTry(const Operator& op) {
  // The defaults are whatever values the descriptors hold when this is called.
  std::vector<int32_t> defaults;
  for (ParamDescriptor* p : op.params) defaults.push_back(valueOf(p));
  // The defaults come first. For example, a range 0..10 defaulting to 5 and a three-choice
  // parameter defaulting to 1 give {5,1}, {0,1}, {10,1}, {5,0}, {5,1}, {5,2}: six settings, with
  // duplicates kept.
  std::vector<std::vector<int32_t>> settings = {defaults};
  for (size_t i = 0; i < op.params.size(); ++i) {
    const ParamDescriptor* p = op.params[i];
    std::vector<int32_t> values;
    if (p->header.kind == PARAM_RANGE) {
      values = {p->range.minimum, p->range.maximum};
    } else {
      // A choice list ends at a zero entry. The values tried are the indices before it, 0 to n-1,
      // not the entries themselves.
      for (int32_t n = 0; p->choice.choices[n] != 0; ++n) values.push_back(n);
    }
    for (int32_t v : values) {
      settings.push_back(defaults);
      settings.back()[i] = v;
    }
  }
  return settings;
}

// What one use produced, compared between plugin and direct. It holds the action results in call
// order (begin, each field, end), the output bytes of each field, and the host's call log.
struct UseRecord {
  std::vector<int32_t> results;
  std::vector<std::vector<uint8_t>> outputs;
  std::vector<std::string> calls;
};

// One whole use: begin, every field, end, with rand seeded the same way.
UseRecord runUse(const Operator& op, const std::vector<int32_t>& setting, const Picture& in0,
                 const Picture& in1, int32_t lastField) {
  // Writes the setting into the shared descriptors before anything runs. The setting needs one
  // value per parameter, in describe order.
  for (size_t i = 0; i < op.params.size(); ++i) valueOf(op.params[i]) = setting[i];
  FakeHost host;
  host.setInput(0, in0);
  host.setInput(1, in1);
  UseRecord record;
  // Seeding the same way before each use lets a module that draws on rand render the same bytes in
  // both runs.
  srand(1234);
  // Value-initialised, so any request field the test never sets is zero in both runs alike.
  ActionRequest request{};
  request.action = OP_ACTION_BEGIN;
  record.results.push_back(op.action(&request));
  request.action = OP_ACTION_RENDER;
  request.lastField = lastField;
  for (int32_t f = 0; f <= lastField; ++f) {
    request.fieldIndex = f;
    record.results.push_back(op.action(&request));
    // A field with no output records an empty vector, so outputs still line up with field indices.
    record.outputs.push_back(host.output() ? host.output()->bytes : std::vector<uint8_t>{});
  }
  request.action = OP_ACTION_END;
  record.results.push_back(op.action(&request));
  record.calls = host.calls();
  // After end, the host must hold nothing outstanding and must have logged no violations.
  EXPECT_EQ(host.outstanding(), 0);
  EXPECT_TRUE(host.violations().empty());
  return record;
}

// Picture size, plus the area set on both inputs. InnerArea puts a 41 by 17 area at 6,3 inside a
// 64 by 26 picture; WholePicture's area is the whole 48 by 20.
struct PictureCase {
  const char* name;
  int32_t width, height;
  int32_t areaX, areaY, areaWidth, areaHeight;
};

const PictureCase kPictures[] = {
    {"WholePicture", 48, 20, 0, 0, 48, 20},
    {"InnerArea", 64, 26, 6, 3, 41, 17},
};

TEST(DeliverableTest, RendersWhatTheModuleCodeRendersDirectly) {
  const std::string path = std::string(VX_PLUGIN_DIR) + "/" + kDeliverable + ".so";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  // dlsym on the handle finds the plugin's own GetOperatorInfo, while the plain call below reaches
  // the copy linked into this test.
  auto pluginInfo = reinterpret_cast<GetOperatorInfoFn>(dlsym(handle, "GetOperatorInfo"));
  ASSERT_NE(pluginInfo, nullptr);
  OperatorTag* pluginList = pluginInfo();
  ASSERT_NE(pluginList, nullptr);
  const Operator plugin = describe(pluginList);
  const Operator direct = describe(GetOperatorInfo());
  // Settings are taken from the direct descriptors and written into the plugin's by position, so
  // the counts must match.
  ASSERT_EQ(plugin.params.size(), direct.params.size());

  for (const PictureCase& pc : kPictures) {
    Picture in0(pc.width, pc.height), in1(pc.width, pc.height);
    // Fixed seeds give each input the same pixels on every run, and different pixels from the
    // other input.
    in0.fillRandom(11);
    in1.fillRandom(12);
    in0.setArea(pc.areaX, pc.areaY, pc.areaWidth, pc.areaHeight);
    in1.setArea(pc.areaX, pc.areaY, pc.areaWidth, pc.areaHeight);
    for (const std::vector<int32_t>& setting : settingsToTry(direct)) {
      SCOPED_TRACE(std::string(pc.name) + " setting " + ::testing::PrintToString(setting));
      // With lastField 7, each use renders fields 0 to 7: eight outputs and ten results.
      const UseRecord want = runUse(direct, setting, in0, in1, 7);
      const UseRecord got = runUse(plugin, setting, in0, in1, 7);
      EXPECT_EQ(got.results, want.results);
      EXPECT_EQ(got.calls, want.calls);
      ASSERT_EQ(got.outputs.size(), want.outputs.size());
      for (size_t f = 0; f < want.outputs.size(); ++f)
        EXPECT_TRUE(got.outputs[f] == want.outputs[f]) << "field " << f << " differs";
    }
  }
  // Reached only when every ASSERT above has passed.
  dlclose(handle);
}

}  // namespace
