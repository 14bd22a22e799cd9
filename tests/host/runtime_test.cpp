// The host runtime: tag lists read into descriptions, parameter settings
// checked against descriptors, uses driven through dlopen'd plug-ins, and
// the ownership rule enforced on plug-ins that break it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "host/runtime/operatorUse.h"

namespace vxhost {
namespace {

// Opens a plug-in library. A failed open is recorded as a nonfatal failure with the loader's error
// text, and null is still returned, so each caller follows with ASSERT_TRUE(op) to end its test.
std::unique_ptr<LoadedOperator> load(const std::string& path) {
  std::string error;
  auto op = LoadedOperator::openLibrary(path, &error);
  EXPECT_TRUE(op) << error;
  return op;
}
std::unique_ptr<LoadedOperator> loadPixels() { return load(VX_PLUGIN_DIR "/tx_pixels.so"); }
// Test plug-ins are named bare: "misbehavingPlugin" becomes VX_TEST_PLUGIN_DIR
// "/misbehavingPlugin.so".
std::unique_ptr<LoadedOperator> loadTestPlugin(const char* name) {
  return load(std::string(VX_TEST_PLUGIN_DIR "/") + name + ".so");
}

// A picture whose luma and chroma bytes are all `luma` and `chroma`.
Picture flat(int32_t w, int32_t h, uint8_t luma, uint8_t chroma) {
  Picture p(w, h);
  // Luma fills the first lumaSize() bytes. Each pixel's chroma pair sits at chromaOffset and 8
  // bytes past it, so the loop below writes them pixel by pixel. Bytes that no pixel's offset
  // reaches keep what Picture(w, h) gave them.
  std::fill(p.bytes.begin(), p.bytes.begin() + static_cast<long>(p.lumaSize()), luma);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x)
      p.bytes[p.chromaOffset(x, y)] = p.bytes[p.chromaOffset(x, y) + 8] = chroma;
  }
  return p;
}

// Runs a whole use over constant inputs and keeps every output field.
struct UseRun {
  // Set by runUse. Its outcome, message and failing field are what the ownership tests check.
  UseResult result;
  // Copies of each field the output callback received, in the order received.
  std::vector<Picture> outputs;
  // The input index of each request the plug-in made, one entry per request.
  std::vector<int32_t> inputsAsked;
};
// Runs fields 0 through lastField inclusive, so a lastField of 3 yields four outputs when the use
// completes. The input callback serves in0 for input 0 and in1 for any other index, and the output
// callback accepts every field.
UseRun runOver(LoadedOperator& op, const Picture& in0, const Picture& in1, int32_t lastField,
               FieldArea area) {
  UseRun run;
  FieldServer server;
  UsePlan plan;
  plan.lastField = lastField;
  plan.area = area;
  // Captures run, in0 and in1 by reference. This holds only because runUse finishes before runOver
  // returns.
  plan.input = [&](int32_t input, int32_t) {
    run.inputsAsked.push_back(input);
    return input == 0 ? &in0 : &in1;
  };
  plan.output = [&](int32_t, Picture& out, std::string*) {
    run.outputs.push_back(out);
    return true;
  };
  run.result = runUse(op, server, plan);
  return run;
}

TEST(HostDescription, TxPixelsAsItsTagListGivesIt) {
  auto op = loadPixels();
  ASSERT_TRUE(op);
  const TagListDescription& d = op->description();
  EXPECT_FALSE(d.singleInput);
  EXPECT_EQ(op->inputCount(), 2);
  // rfind with position 0 returns 0 only when ident begins with the prefix.
  EXPECT_EQ(d.ident.rfind("$Id: pixels", 0), 0u) << d.ident;
  ASSERT_EQ(d.tags.size(), 6u);
  const uint32_t order[] = {OP_TAG_00,     OP_TAG_SINGLE_INPUT, OP_TAG_PARAM1,
                            OP_TAG_ACTION, OP_TAG_IDENT,        OP_TAG_0D};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d.tags[i].tag, order[i]) << i;
  ASSERT_EQ(d.params.size(), 1u);
  const ParamInfo& p = d.params[0];
  EXPECT_EQ(p.kind, PARAM_RANGE);
  EXPECT_EQ(p.nameId, 241);
  EXPECT_EQ(p.infoId, 242);
  EXPECT_EQ(p.style, 4);
  EXPECT_EQ(p.minimum, 8);
  EXPECT_EQ(p.maximum, 25);
  EXPECT_EQ(p.value(), 16);
  EXPECT_EQ(p.name, "block-size");
  // The description points at the module's own descriptor.
  EXPECT_EQ(static_cast<const void*>(p.descriptor), d.tags[2].value.pointer);
}

int32_t noAction(const ActionRequest*) { return 0; }

TEST(HostDescription, ReadsUpToTheFirstZeroTagOnly) {
  // Laid out like tx_pixels's descriptor in the previous test: ids 241 and 242, style 4, range 8
  // to 25, value 16.
  ParamRange range = {PARAM_RANGE, 241, 4, 242, 0, 8, 25, 16};
  OperatorTag list[] = {
      {OP_TAG_SINGLE_INPUT, {.number = 1}},
      {OP_TAG_PARAM1, {.pointer = &range}},
      {OP_TAG_ACTION, {.action = noAction}},
      {OP_TAG_END, {.number = 0}},
      // Beyond the end: never read (a reader that went on would fail here).
      {OP_TAG_PARAM3, {.pointer = nullptr}},
  };
  TagListDescription d;
  std::string error;
  ASSERT_TRUE(describeOperator(list, &d, &error)) << error;
  EXPECT_TRUE(d.singleInput);
  // Three tags: the OP_TAG_END entry itself is not kept in the description.
  EXPECT_EQ(d.tags.size(), 3u);
  EXPECT_EQ(d.params.size(), 1u);
}

TEST(HostDescription, RefusesBrokenLists) {
  ParamRange range = {PARAM_RANGE, 241, 4, 242, 0, 8, 25, 16};
  ParamRange oddKind = {1, 241, 4, 242, 0, 8, 25, 16};
  const int32_t noEntries[] = {0};
  ParamChoice empty = {PARAM_CHOICE, 171, 1, noEntries, 0};
  struct Case {
    const char* what;
    // Lists shorter than three entries get a value-initialised, zero tag in the unlisted slot, so
    // each list still ends.
    OperatorTag tags[3];
  } cases[] = {
      {"no action", {{OP_TAG_PARAM1, {.pointer = &range}}, {OP_TAG_END, {.number = 0}}, {}}},
      {"parameter 2 before 1",
       {{OP_TAG_PARAM2, {.pointer = &range}}, {OP_TAG_ACTION, {.action = noAction}}, {}}},
      {"unknown kind",
       {{OP_TAG_PARAM1, {.pointer = &oddKind}}, {OP_TAG_ACTION, {.action = noAction}}, {}}},
      {"choice without entries",
       {{OP_TAG_PARAM1, {.pointer = &empty}}, {OP_TAG_ACTION, {.action = noAction}}, {}}},
  };
  for (const Case& c : cases) {
    TagListDescription d;
    std::string error;
    // describeOperator must both refuse each list and say why.
    EXPECT_FALSE(describeOperator(c.tags, &d, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// A bare image's tag list, descriptors, choices and identification string
// laid out in a stand-in data block, with a stand-in text block holding its
// action: each case moves one pointer (or one end) out of place.
struct StandInImage {
  // Layout of data: tag list at 0, range at 32, choice at 64, its entries at 80, identification at
  // 96. The action points 4 bytes into text.
  alignas(8) uint8_t text[32] = {};
  alignas(8) uint8_t data[192] = {};
  OperatorTag* list = reinterpret_cast<OperatorTag*>(data);  // 4 tags: 32 bytes
  ParamRange* range = reinterpret_cast<ParamRange*>(data + 32);
  ParamChoice* choice = reinterpret_cast<ParamChoice*>(data + 64);
  int32_t* choices = reinterpret_cast<int32_t*>(data + 80);
  char* ident = reinterpret_cast<char*>(data + 96);
  ImageBlocks blocks{text, sizeof text, data, sizeof data};

  StandInImage() {
    *range = {PARAM_RANGE, 241, 4, 242, 0, 8, 25, 16};
    *choice = {PARAM_CHOICE, 171, 1, choices, 0};
    choices[0] = 7;
    choices[1] = 9;
    // The zero entry ends the choices, so the description's choices come out as {7, 9}.
    choices[2] = 0;
    std::strcpy(ident, "$Id: stand-in $");
    list[0] = {OP_TAG_PARAM1, {.pointer = range}};
    list[1] = {OP_TAG_PARAM2, {.pointer = choice}};
    list[2] = {OP_TAG_IDENT, {.pointer = ident}};
    list[3] = {OP_TAG_ACTION, {.pointer = text + 4}};
    // list[4] is the zero end tag: the block starts zeroed.
  }
};

TEST(HostDescription, ImagePointersMustLieInsideItsBlocks) {
  {
    StandInImage image;
    TagListDescription d;
    std::string error;
    // Passing the blocks makes describeOperator check each pointer it follows against them.
    ASSERT_TRUE(describeOperator(image.list, &d, &error, &image.blocks)) << error;
    EXPECT_EQ(d.ident, "$Id: stand-in $");
    ASSERT_EQ(d.params.size(), 2u);
    EXPECT_EQ(d.params[1].choices, (std::vector<int32_t>{7, 9}));
  }
  // Addresses built here lie outside both blocks. The spoiled cases rely on describeOperator
  // refusing them before reading them.
  const auto at = [](uintptr_t address) { return reinterpret_cast<void*>(address); };
  const struct {
    const char* what;
    std::function<void(StandInImage&)> spoil;
    const char* reason;
  } cases[] = {
      {"list elsewhere", [](StandInImage& i) { i.blocks.data += 64; }, "tag list"},
      {"list runs past the data",
       [](StandInImage& i) {
         // With 8-byte tags, this gives two tags at the block's end, filled with 0x11 so none is a
         // zero end tag. The list can only end past the block.
         i.list = reinterpret_cast<OperatorTag*>(i.data + sizeof i.data - 16);
         std::memset(i.list, 0x11, 16);
       },
       "tag list"},
      {"descriptor at 0xdeadbeef",
       [&](StandInImage& i) { i.list[0].value.pointer = at(0xdeadbeef); }, "descriptor"},
      {"descriptor in the text", [](StandInImage& i) { i.list[0].value.pointer = i.text; },
       "descriptor"},
      {"descriptor straddles the data's end",
       [](StandInImage& i) {
         // Only the descriptor's first 16 bytes fit before the block's end, so the rest of it lies
         // outside.
         std::memcpy(i.data + sizeof i.data - 16, i.range, 16);
         i.list[0].value.pointer = i.data + sizeof i.data - 16;
       },
       "descriptor"},
      {"descriptor misaligned", [](StandInImage& i) { i.list[0].value.pointer = i.data + 34; },
       "descriptor"},
      {"choices at 0xdeadbeef",
       [&](StandInImage& i) { i.choice->choices = static_cast<int32_t*>(at(0xdeadbeef)); },
       "choices"},
      {"choices run past the data",
       [](StandInImage& i) {
         // Two entries of 0x22 with no zero entry before the block ends.
         i.choice->choices = reinterpret_cast<int32_t*>(i.data + sizeof i.data - 8);
         std::memset(i.data + sizeof i.data - 8, 0x22, 8);
       },
       "choices"},
      {"ident at 0x10", [&](StandInImage& i) { i.list[2].value.pointer = at(0x10); },
       "identification"},
      {"ident without its end",
       [](StandInImage& i) {
         // Four 'x' bytes and no terminating zero inside the block.
         std::memset(i.data + sizeof i.data - 4, 'x', 4);
         i.list[2].value.pointer = i.data + sizeof i.data - 4;
       },
       "identification"},
      {"action in the data", [](StandInImage& i) { i.list[3].value.pointer = i.data; }, "action"},
      {"action at 0xdeadbeef", [&](StandInImage& i) { i.list[3].value.pointer = at(0xdeadbeef); },
       "action"},
  };
  // A fresh image for each case keeps the spoils from adding up. The error must name the part that
  // was refused.
  for (const auto& c : cases) {
    StandInImage image;
    c.spoil(image);
    TagListDescription d;
    std::string error;
    EXPECT_FALSE(describeOperator(image.list, &d, &error, &image.blocks)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// A setting is name=value or position=value, where position counts parameters from 1, so "1=25"
// sets params[0]. Every refused case leaves the last accepted value, 25, in place. That shows a
// refusal changes nothing, and that an error is reported exactly when the setting is refused.
TEST(HostParams, SettingsCheckedAgainstTheDescriptor) {
  auto op = loadPixels();
  ASSERT_TRUE(op);
  // A reference held across the settings: value() is read again after each one.
  const ParamInfo& blockSize = op->description().params[0];
  struct Case {
    const char* assignment;
    bool accepted;
    int32_t valueAfter;
  } cases[] = {
      {"block-size=8", true, 8},   {"1=25", true, 25},           {"block-size=26", false, 25},
      {"block-size=7", false, 25}, {"block-size=-1", false, 25}, {"block-size=x", false, 25},
      {"block-size=", false, 25},  {"size=10", false, 25},       {"2=10", false, 25},
      {"block-size", false, 25},   {"block-size=16", true, 16},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(op->setParam(c.assignment, &error), c.accepted) << c.assignment;
    EXPECT_EQ(c.accepted, error.empty()) << c.assignment << ": " << error;
    EXPECT_EQ(blockSize.value(), c.valueAfter) << c.assignment;
  }
}

TEST(HostParams, ChoiceByPositionWithinItsEntries) {
  auto op = loadTestPlugin("singleInputPlugin");
  ASSERT_TRUE(op);
  std::string error;
  // Positions 0 and 1 are accepted and 2 is refused.
  EXPECT_TRUE(op->setParam("param1=1", &error)) << error;
  EXPECT_EQ(op->description().params[0].value(), 1);
  EXPECT_FALSE(op->setParam("param1=2", &error));
  EXPECT_TRUE(op->setParam("1=0", &error)) << error;
}

TEST(HostOwnership, ViolationsAreReported) {
  auto op = loadTestPlugin("misbehavingPlugin");
  ASSERT_TRUE(op);
  // Differing flat inputs, 32 x 8, the size of the area passed below.
  Picture in0 = flat(32, 8, 50, 100), in1 = flat(32, 8, 200, 150);
  struct Case {
    int mode;
    UseOutcome outcome;
    const char* message;
  } cases[] = {
      {0, UseOutcome::kDone, ""},
      {1, UseOutcome::kContractViolation, "kept after the call"},
      {2, UseOutcome::kContractViolation, "already given back"},
      {3, UseOutcome::kContractViolation, "never handed out"},
      {4, UseOutcome::kRenderFailed, "failed to render field 0"},
  };
  // One loaded operator serves every case; only its mode changes, so a failed use must leave it
  // usable for the next one. Mode 3 gives back a copy of input 1's image whose address the host
  // never handed out. Mode 4 gives both inputs back before failing, so only the render failure is
  // reported.
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(op->setParam("param1=" + std::to_string(c.mode), &error)) << error;
    UseRun run = runOver(*op, in0, in1, 3, {0, 0, 32, 8});
    EXPECT_EQ(run.result.outcome, c.outcome) << c.mode;
    EXPECT_NE(run.result.message.find(c.message), std::string::npos)
        << c.mode << ": " << run.result.message;
    if (c.outcome == UseOutcome::kDone) {
      EXPECT_EQ(run.outputs.size(), 4u);
    } else {
      // Every breach is caught on field 0, before any field is output.
      EXPECT_EQ(run.result.field, 0) << c.mode;
      EXPECT_TRUE(run.outputs.empty()) << c.mode;
    }
  }
}

TEST(HostOwnership, SingleInputOperatorsAreServedInputZeroOnly) {
  auto op = loadTestPlugin("singleInputPlugin");
  ASSERT_TRUE(op);
  EXPECT_EQ(op->inputCount(), 1);
  Picture in0 = flat(32, 8, 50, 100), unused = flat(32, 8, 0, 0);
  UseRun run = runOver(*op, in0, unused, 2, {4, 2, 8, 3});
  ASSERT_EQ(run.result.outcome, UseOutcome::kDone) << run.result.message;
  ASSERT_EQ(run.outputs.size(), 3u);
  // Three requests, one per field, each for input 0: input 1 is never asked for.
  EXPECT_EQ(run.inputsAsked, std::vector<int32_t>(3, 0));
  EXPECT_EQ(*run.outputs[2].luma(4, 2), 205);  // inside the area
  EXPECT_EQ(*run.outputs[2].luma(3, 2), 50);   // outside it

  std::string error;
  // Setting 1 makes the plug-in ask for input 1, which a single-input operator is refused.
  ASSERT_TRUE(op->setParam("param1=1", &error));
  run = runOver(*op, in0, unused, 2, {0, 0, 32, 8});
  EXPECT_EQ(run.result.outcome, UseOutcome::kContractViolation);
  EXPECT_NE(run.result.message.find("input 1"), std::string::npos) << run.result.message;
}

// The whole pixels use through the plug-in: every 16 x 8 block shows input 1
// exactly from the first field whose threshold exceeds its random level.
TEST(HostPixelsUse, BlocksSwitchAtTheirThresholds) {
  auto op = loadPixels();
  ASSERT_TRUE(op);
  const int32_t w = 64, h = 32, lastField = 10;
  Picture in0 = flat(w, h, 50, 100), in1 = flat(w, h, 200, 150);
  // The seed is set twice: first to draw one level per 16 x 8 block, in row-major order, then
  // again so that the run draws the same sequence. The test thus expects the plug-in to take its
  // levels from the same rand() in that order.
  std::srand(7);
  std::vector<int32_t> levels;
  for (int32_t block = 0; block < (w / 16) * (h / 8); ++block) levels.push_back(std::rand() & 255);
  std::srand(7);
  UseRun run = runOver(*op, in0, in1, lastField, {0, 0, w, h});
  ASSERT_EQ(run.result.outcome, UseOutcome::kDone) << run.result.message;
  ASSERT_EQ(run.outputs.size(), 11u);
  for (int32_t n = 0; n <= lastField; ++n) {
    // 255 * (n + 1) / 12, truncated: 21 at field 0, 233 at field 10. So blocks with a level of 233
    // or more still show input 0 at the last field.
    int32_t threshold = (255 * n + 255) / (lastField + 2);
    const Picture& out = run.outputs[static_cast<size_t>(n)];
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        // Block index is row times 4 plus column: pixel (20, 9) falls in block 1 * 4 + 1 = 5.
        bool incoming = levels[static_cast<size_t>((y / 8) * (w / 16) + x / 16)] < threshold;
        ASSERT_EQ(*out.luma(x, y), incoming ? 200 : 50) << "field " << n << " at " << x << "," << y;
        ASSERT_EQ(out.bytes[out.chromaOffset(x, y)], incoming ? 150 : 100);
      }
    }
  }
}

}  // namespace
}  // namespace vxhost
