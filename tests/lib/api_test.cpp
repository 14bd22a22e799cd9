// The C interface: discovery in vxhost's words, parameters checked with a
// message, errors as statuses, and uses that begin and end as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "include/vxfx.h"
#include "modules/operatorList.h"

namespace {

// Creates an instance by name and destroys it at scope end, so each test releases what it made
// even when an expectation fails.
struct Instance {
  VxfxInstance* fx = nullptr;
  explicit Instance(const char* name) { EXPECT_EQ(vxfx_create(name, &fx), VXFX_OK); }
  ~Instance() { vxfx_destroy(fx); }
};

TEST(LibraryApi, DescribesTheOperatorsOfTheListInHostWords) {
  int count = 0;
  const OperatorDescription* const* listed = operatorDescriptions(&count);
  ASSERT_EQ(vxfx_operator_count(), count);
  // An index one past the last gives nullptr instead of an entry.
  EXPECT_EQ(vxfx_operator(count), nullptr);
  for (int i = 0; i < vxfx_operator_count(); ++i) {
    const VxfxOperatorInfo* op = vxfx_operator(i);
    EXPECT_STREQ(op->name, listed[i]->name);
    // The list's singleInput flag decides the kind, and the kind decides the input count: one for
    // an effect, two for a transition.
    EXPECT_EQ(op->kind, listed[i]->singleInput ? VXFX_EFFECT : VXFX_TRANSITION) << op->name;
    EXPECT_EQ(op->inputs, op->kind == VXFX_TRANSITION ? 2 : 1) << op->name;
    EXPECT_STRNE(op->summary, "") << op->name;
    EXPECT_STRNE(op->title, "") << op->name;
    for (int p = 0; p < op->paramCount; ++p) {
      const VxfxParamInfo& param = op->params[p];
      const VxfxParamTitles& titles = op->paramTitles[p];
      EXPECT_STRNE(param.name, "") << op->name << " parameter " << p;
      EXPECT_STRNE(titles.title, "") << op->name << " parameter " << p;
      EXPECT_GE(param.defaultValue, param.minimum);
      EXPECT_LE(param.defaultValue, param.maximum);
      if (param.kind == VXFX_PARAM_CHOICE) {
        // A choice parameter's range runs from 0 to choiceCount - 1, and each choice has both a
        // word and a title.
        ASSERT_EQ(param.maximum, param.choiceCount - 1) << op->name;
        ASSERT_NE(titles.choiceTitles, nullptr) << op->name;
        for (int c = 0; c < param.choiceCount; ++c) {
          EXPECT_STRNE(param.choices[c], "");
          EXPECT_STRNE(titles.choiceTitles[c], "");
        }
      } else {
        EXPECT_EQ(titles.choiceTitles, nullptr) << op->name;
      }
      // A file chooser's endings for maps, and only for them.
      if (param.kind == VXFX_PARAM_MAP) {
        EXPECT_STREQ(param.fileTypes, ".pgm .png") << op->name;
      } else {
        EXPECT_EQ(param.fileTypes, nullptr) << op->name;
      }
    }
  }
  const VxfxOperatorInfo* quake = vxfx_find_operator("FX_Earthquake");
  ASSERT_NE(quake, nullptr);
  ASSERT_EQ(quake->paramCount, 4);
  EXPECT_STREQ(quake->params[3].name, "ramp-percent");
  EXPECT_EQ(quake->params[3].maximum, 99);
  EXPECT_EQ(quake->params[3].defaultValue, 25);
  EXPECT_STREQ(vxfx_find_operator("tx_rain")->params[0].choices[1], "reverse");
  const VxfxOperatorInfo* across = vxfx_find_operator("tx_across");
  EXPECT_STREQ(across->title, "Across");
  EXPECT_STREQ(across->paramTitles[0].choiceTitles[3], "Bottom right");
  EXPECT_EQ(across->drawsRandom, 0);
  EXPECT_EQ(quake->drawsRandom, 1);
  EXPECT_EQ(vxfx_find_operator("tx_nothing"), nullptr);
}

TEST(LibraryApi, SetsParametersByNameNumberOrWordAndExplainsRefusals) {
  Instance across("tx_across");
  int value = -1;
  EXPECT_EQ(vxfx_set_param(across.fx, "direction", "top-right"), VXFX_OK);
  EXPECT_EQ(vxfx_get_param(across.fx, "direction", &value), VXFX_OK);
  EXPECT_EQ(value, 2);
  // "1" names the first parameter by number. With a single parameter, "2" is unknown (see
  // refusals).
  EXPECT_EQ(vxfx_set_param(across.fx, "1", "3"), VXFX_OK);
  EXPECT_EQ(vxfx_get_param(across.fx, "DIRECTION", &value), VXFX_OK);
  EXPECT_EQ(value, 3);

  struct Refusal {
    const char* name;
    const char* value;
    VxfxStatus status;
    const char* message;
  };
  // Each refusal gives a status and a message holding the given text. Control bytes such as ESC
  // come back escaped as \x1b, so a message printed to a terminal cannot act on it.
  const Refusal refusals[] = {
      {"direction", "sideways", VXFX_ERROR_VALUE, "direction takes bottom-left, top-left"},
      {"direction", "4", VXFX_ERROR_VALUE, "not 4"},
      {"direction", "", VXFX_ERROR_VALUE, "not ''"},
      {"speed", "1", VXFX_ERROR_UNKNOWN, "tx_across has no parameter 'speed' (it has: direction)"},
      {"2", "1", VXFX_ERROR_UNKNOWN, "no parameter '2'"},
      // One rule for numbers: digits, an optional minus, nothing around them.
      {"direction", " 1", VXFX_ERROR_VALUE, "not ' 1'"},
      {"direction", "1 ", VXFX_ERROR_VALUE, "not '1 '"},
      {"direction", "+1", VXFX_ERROR_VALUE, "not '+1'"},
      // Names and values are quoted with their control bytes escaped.
      {"direction", "\x1b]0;owned\x07", VXFX_ERROR_VALUE, "not '\\x1b]0;owned\\x07'"},
      {"\x1b[2J", "1", VXFX_ERROR_UNKNOWN, "no parameter '\\x1b[2J'"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(vxfx_set_param(across.fx, r.name, r.value), r.status) << r.name << "=" << r.value;
    EXPECT_NE(std::string(vxfx_error(across.fx)).find(r.message), std::string::npos)
        << vxfx_error(across.fx);
  }
  EXPECT_EQ(vxfx_get_param(across.fx, "direction", &value), VXFX_OK);
  EXPECT_EQ(value, 3) << "a refused value leaves the parameter as it was";
  EXPECT_EQ(vxfx_set_param_int(across.fx, "direction", 0), VXFX_OK);
  // A successful call empties the instance's error message.
  EXPECT_STREQ(vxfx_error(across.fx), "");

  Instance pixels("tx_pixels");
  EXPECT_EQ(vxfx_set_param(pixels.fx, "block-size", "7"), VXFX_ERROR_VALUE);
  EXPECT_NE(std::string(vxfx_error(pixels.fx)).find("8 to 25"), std::string::npos);
  // A number too large for an int is refused as a value instead of being wrapped into range.
  EXPECT_EQ(vxfx_set_param(pixels.fx, "block-size", "99999999999999999999"), VXFX_ERROR_VALUE);
}

TEST(LibraryApi, RefusesBadCallsWithAStatusAndAMessage) {
  // The pointer is set to a non-null value first to show that a failed create writes nullptr over
  // it.
  VxfxInstance* fx = reinterpret_cast<VxfxInstance*>(1);
  EXPECT_EQ(vxfx_create("tx_nothing", &fx), VXFX_ERROR_UNKNOWN);
  EXPECT_EQ(fx, nullptr);
  EXPECT_EQ(vxfx_create(nullptr, &fx), VXFX_ERROR_UNKNOWN);
  EXPECT_EQ(vxfx_create("tx_rain", nullptr), VXFX_ERROR_ARGUMENT);
  EXPECT_EQ(vxfx_render(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr), VXFX_ERROR_ARGUMENT);
  vxfx_destroy(nullptr);

  Instance rain("tx_rain");
  // All three buffers are one 16x4 field's size, so the pictures below differ only in their
  // declared shape or start.
  std::vector<uint8_t> a(vxfx_field_size(16, 4)), b(a.size()), c(a.size());
  VxfxPicture in0{VXFX_LAYOUT_FIELD, 16, 4, {a.data()}, {}};
  VxfxPicture in1{VXFX_LAYOUT_FIELD, 16, 4, {b.data()}, {}};
  VxfxPicture out{VXFX_LAYOUT_FIELD, 16, 4, {c.data()}, {}};
  VxfxPicture small{VXFX_LAYOUT_FIELD, 14, 4, {c.data()}, {}};
  VxfxPicture odd{VXFX_LAYOUT_YUYV, 15, 4, {c.data()}, {30}};
  // Width 4096 is past the largest allowed width of 4094.
  VxfxPicture huge{VXFX_LAYOUT_FIELD, 4096, 4, {c.data()}, {}};
  // Starts one byte into input 0, so it overlaps input 0 without being the same bytes.
  VxfxPicture shifted{VXFX_LAYOUT_FIELD, 16, 4, {a.data() + 1}, {}};
  // C stores any int in the enum: read as the enum, 7 or -1 would be undefined.
  VxfxPicture layout7 = out, layoutMinus1 = out;
  // The values are copied in as raw bytes because storing 7 or -1 through the enum type is not
  // defined in C++.
  for (auto [picture, value] : {std::pair{&layout7, 7}, std::pair{&layoutMinus1, -1}})
    std::memcpy(&picture->layout, &value, sizeof value);
  // outside ends at 10 + 7 = 17, past the width of 16. overflowing starts at INT_MAX, so x + width
  // overflows an int.
  const VxfxArea outside = {10, 0, 7, 4}, overflowing = {2147483647, 0, 1, 1};
  struct BadRender {
    const VxfxPicture* in1;
    const VxfxPicture* out;
    const VxfxArea* area;
    int field;
    const char* message;
  };
  // With a last field of 2, valid fields run from 0 to 2, so 3 and -1 are refused.
  const BadRender bad[] = {
      {nullptr, &out, nullptr, 0, "a transition needs input 0, input 1 and an output"},
      {&in1, &small, nullptr, 0, "one size"},
      {&in1, &odd, nullptr, 0, "even width"},
      {&in1, &huge, nullptr, 0, "sizes run from 1x1 to 4094x32767"},
      {&in1, &out, &outside, 0, "area lies outside"},
      {&in1, &out, &overflowing, 0, "area lies outside"},
      {&in1, &out, nullptr, 3, "field 3 lies outside 0..2"},
      {&in1, &out, nullptr, -1, "field -1"},
      {&in1, &layout7, nullptr, 0, "unknown layout"},
      {&in1, &layoutMinus1, nullptr, 0, "unknown layout"},
      {&in1, &in1, nullptr, 0, "shares bytes with an input"},
      {&in1, &shifted, nullptr, 0, "shares bytes with an input"},
  };
  for (const BadRender& r : bad) {
    EXPECT_EQ(vxfx_render(rain.fx, r.field, 2, &in0, r.in1, r.out, r.area), VXFX_ERROR_ARGUMENT)
        << r.message;
    EXPECT_NE(std::string(vxfx_error(rain.fx)).find(r.message), std::string::npos)
        << vxfx_error(rain.fx);
  }
  EXPECT_EQ(vxfx_render(rain.fx, 1, 2, &in0, &in1, &out, nullptr), VXFX_OK) << vxfx_error(rain.fx);
  // An empty area leaves the output a copy of input 0.
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 7), b[i] = 200;
  // A zero-wide area: the render succeeds and copies input 0 to the output unchanged.
  const VxfxArea empty = {3, 1, 0, 2};
  EXPECT_EQ(vxfx_render(rain.fx, 1, 2, &in0, &in1, &out, &empty), VXFX_OK);
  EXPECT_EQ(c, a);
  EXPECT_STREQ(vxfx_status_text(VXFX_ERROR_MEMORY), "out of memory");
  EXPECT_STREQ(vxfx_version(), "1.2.0");
}

TEST(LibraryApi, EachBeginStartsTheRandomNumbersAgainFromTheSeed) {
  Instance pixels("tx_pixels");
  std::vector<uint8_t> a(vxfx_field_size(64, 32)), b(a.size());
  for (size_t i = 0; i < a.size(); ++i) a[i] = 16, b[i] = 235;
  auto render = [&](int field) {
    std::vector<uint8_t> out(a.size());
    VxfxPicture in0{VXFX_LAYOUT_FIELD, 64, 32, {a.data()}, {}};
    VxfxPicture in1{VXFX_LAYOUT_FIELD, 64, 32, {b.data()}, {}};
    VxfxPicture o{VXFX_LAYOUT_FIELD, 64, 32, {out.data()}, {}};
    EXPECT_EQ(vxfx_render(pixels.fx, field, 20, &in0, &in1, &o, nullptr), VXFX_OK);
    return out;
  };
  vxfx_set_seed(pixels.fx, 3);
  // Rendering with no use open begins one from the current seed, 3.
  const std::vector<uint8_t> first = render(10);  // a render outside a use begins one
  // After the end, the next render begins a new use from seed 3 again, so it must repeat the first
  // bytes.
  vxfx_end(pixels.fx);
  EXPECT_EQ(render(10), first);
  vxfx_set_seed(pixels.fx, 4);
  // A new seed applied at an explicit begin must give other bytes.
  vxfx_begin(pixels.fx);
  EXPECT_NE(render(10), first);
}

// A host rendering fields in any order, some twice, with a seek before each,
// gets the bytes of the in-order use; without the seek the shakes differ.
TEST(LibraryApi, SeekGivesTheInOrderFieldWhateverCameBefore) {
  constexpr int kW = 48, kH = 24, kLast = 11;
  std::vector<uint8_t> a(vxfx_field_size(kW, kH)), b(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<uint8_t>(16 + i * 7 % 200);
    b[i] = static_cast<uint8_t>(16 + i * 13 % 200);
  }
  auto render = [&](VxfxInstance* fx, int field) {
    std::vector<uint8_t> out(a.size());
    VxfxPicture in0{VXFX_LAYOUT_FIELD, kW, kH, {a.data()}, {}};
    VxfxPicture in1{VXFX_LAYOUT_FIELD, kW, kH, {b.data()}, {}};
    VxfxPicture o{VXFX_LAYOUT_FIELD, kW, kH, {out.data()}, {}};
    EXPECT_EQ(vxfx_render(fx, field, kLast, &in0, &in1, &o, nullptr), VXFX_OK);
    return out;
  };
  std::vector<int> order;
  for (int n = 0; n <= kLast; ++n) order.push_back(n);
  // A fixed shuffle of fields 0..11, then fields 2 and 7 of that order again, so two fields are
  // rendered twice.
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  order.push_back(order[2]);
  order.push_back(order[7]);
  for (const char* name : {"fx_earthquake", "tx_pixels"}) {
    SCOPED_TRACE(name);
    // All three share seed 9: inOrder gives the expected fields, anyOrder seeks before each
    // render, and unseeked renders in the same order without seeking.
    Instance inOrder(name), anyOrder(name), unseeked(name);
    for (VxfxInstance* fx : {inOrder.fx, anyOrder.fx, unseeked.fx}) vxfx_set_seed(fx, 9);
    std::vector<std::vector<uint8_t>> expected;
    for (int n = 0; n <= kLast; ++n) expected.push_back(render(inOrder.fx, n));
    int differing = 0;
    for (int n : order) {
      ASSERT_EQ(vxfx_seek(anyOrder.fx, n), VXFX_OK);
      EXPECT_EQ(render(anyOrder.fx, n), expected[n]) << "field " << n;
      if (render(unseeked.fx, n) != expected[n]) ++differing;
    }
    // Only fx_earthquake is required to differ without a seek. For tx_pixels the test asks only
    // that the seeked renders match.
    if (std::string(name) == "fx_earthquake") {
      EXPECT_GT(differing, 0);
    }
  }
  Instance quake("fx_earthquake");
  EXPECT_EQ(vxfx_seek(quake.fx, -1), VXFX_ERROR_ARGUMENT);
  EXPECT_EQ(vxfx_seek(nullptr, 0), VXFX_ERROR_ARGUMENT);
}

// Two threads rendering one instance at once (forbidden): while one render
// runs, the other is refused with a status and both come out whole.
TEST(LibraryApi, ARenderWhileAnotherOfTheInstanceRunsIsRefused) {
  Instance whirl("tx_whirl");
  // A large field, so a render lasts long enough for the two threads to overlap.
  const int w = 1024, h = 256;
  std::vector<uint8_t> in0(vxfx_field_size(w, h), 60), in1(in0.size(), 180);
  std::vector<uint8_t> out[2] = {std::vector<uint8_t>(in0.size()),
                                 std::vector<uint8_t>(in0.size())};
  const VxfxPicture p0{VXFX_LAYOUT_FIELD, w, h, {in0.data()}, {}};
  const VxfxPicture p1{VXFX_LAYOUT_FIELD, w, h, {in1.data()}, {}};
  std::atomic<int> refused{0}, failed{0};
  std::atomic<bool> stop{false};
  auto renderUntilStopped = [&](int slot) {
    const VxfxPicture o{VXFX_LAYOUT_FIELD, w, h, {out[slot].data()}, {}};
    while (!stop) {
      const VxfxStatus status = vxfx_render(whirl.fx, 5, 10, &p0, &p1, &o, nullptr);
      // A render refused while the other runs returns VXFX_ERROR_ARGUMENT. Any other failing
      // status is counted apart and must never occur.
      if (status == VXFX_ERROR_ARGUMENT) ++refused;
      if (status != VXFX_OK && status != VXFX_ERROR_ARGUMENT) ++failed;
    }
  };
  std::thread first(renderUntilStopped, 0), second(renderUntilStopped, 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits until 20 refusals are seen, or 20 seconds pass, before stopping both threads.
  while (refused < 20 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  first.join();
  second.join();
  EXPECT_GE(refused.load(), 20);
  EXPECT_EQ(failed.load(), 0);
  // The flag is down again, and input 0 itself may still be the output.
  EXPECT_EQ(vxfx_render(whirl.fx, 5, 10, &p0, &p1, &p0, nullptr), VXFX_OK) << vxfx_error(whirl.fx);
}

}  // namespace
