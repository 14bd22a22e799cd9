// tx_mask through the library: the built-in masks' own maps give the bytes
// of the three mask wipes, a map of the picture's size is used pixel for
// pixel, softness ramps the band as its comment says, and maps come and go
// as parameters: refused at set time with the file named, required before
// a render, replaced between two fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "include/vxfx.h"
#include "tests/support/rowLevels.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Instance {
  VxfxInstance* fx = nullptr;
  explicit Instance(const char* name) { EXPECT_EQ(vxfx_create(name, &fx), VXFX_OK); }
  ~Instance() { vxfx_destroy(fx); }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
};

struct Field {
  Bytes bytes;
  VxfxPicture picture{};
  Field(int width, int height) : bytes(vxfx_field_size(width, height)) {
    picture.layout = VXFX_LAYOUT_FIELD;
    picture.width = width;
    picture.height = height;
    picture.planes[0] = bytes.data();
  }
  Field(const Field& other) : Field(other.picture.width, other.picture.height) {
    bytes = other.bytes;
  }
  Field& operator=(const Field&) = delete;
  // Luma Y and chroma C everywhere.
  void fill(uint8_t y, uint8_t c) {
    const size_t luma = static_cast<size_t>(picture.width) * picture.height;
    std::fill(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(luma), y);
    std::fill(bytes.begin() + static_cast<ptrdiff_t>(luma), bytes.end(), c);
  }
};

const std::string kAssets = VX_SOURCE_DIR "/assets/masks/";

Bytes pgmOf(int width, int height, const Bytes& values) {
  const std::string header =
      "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Bytes pgm(header.begin(), header.end());
  pgm.insert(pgm.end(), values.begin(), values.end());
  return pgm;
}

VxfxStatus render(const Instance& op, int n, int last, const Field& in0, const Field& in1,
                  Field* out, const VxfxArea* area = nullptr) {
  return vxfx_render(op.fx, n, last, &in0.picture, &in1.picture, &out->picture, area);
}

using TxMaskAsMaskWipes = vxtest::SimdLevelTest;

// Random pictures, sizes (odd, narrow, wider than several vectors, full
// fields), areas and fields of short and long uses, at every SIMD level.
TEST_P(TxMaskAsMaskWipes, GiveTheirBytesWithTheirOwnMaps) {
  const struct {
    const char* wipe;
    const char* map;
  } wipes[] = {{"tx_rain", "rain.pgm"}, {"tx_smoke", "smoke.pgm"}, {"tx_kleckse", "blots.pgm"}};
  std::mt19937 gen(27);
  auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (const auto& w : wipes) {
    Instance wipe(w.wipe), mask("tx_mask");
    ASSERT_EQ(vxfx_set_param(mask.fx, "map", (kAssets + w.map).c_str()), VXFX_OK)
        << vxfx_error(mask.fx);
    for (int round = 0; round < 40; ++round) {
      const int shape = round % 4;
      const int width = shape == 3 ? 720 : (shape == 2 ? pick(57, 400) : pick(1, 56));
      const int height = shape == 3 ? 288 : pick(1, 40);
      Field in0(width, height), in1(width, height);
      for (uint8_t& b : in0.bytes) b = static_cast<uint8_t>(gen());
      for (uint8_t& b : in1.bytes) b = static_cast<uint8_t>(gen());
      const int x = pick(0, width - 1), y = pick(0, height - 1);
      const VxfxArea area = {x, y, pick(1, width - x), pick(1, height - y)};
      const bool whole = pick(0, 2) == 0;
      const int last = pick(0, 2) ? pick(1, 12) : pick(13, 300);
      vxfx_begin(wipe.fx);
      vxfx_begin(mask.fx);
      for (int n = 0; n <= last; n += pick(1, 1 + last / 6)) {
        Field expected(in0), actual(in0);
        ASSERT_EQ(render(wipe, n, last, in0, in1, &expected, whole ? nullptr : &area), VXFX_OK);
        ASSERT_EQ(render(mask, n, last, in0, in1, &actual, whole ? nullptr : &area), VXFX_OK);
        ASSERT_EQ(actual.bytes, expected.bytes)
            << w.wipe << " round " << round << ": " << width << "x" << height << " area " << x
            << "," << y << " " << area.width << "x" << area.height << (whole ? " (whole)" : "")
            << ", field " << n << " of " << last;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, TxMaskAsMaskWipes, vxtest::kSimdLevels, vxtest::simdLevelName);

// With the map as large as the picture, each pixel has its own map value:
// with a band of 0 levels (300 fields) a pixel shows input 1 exactly when
// its value lies below the threshold 255 * n / 300.
TEST(TxMask, UsesAMapOfThePicturesSizePixelForPixel) {
  const int width = 37, height = 11, last = 300;
  std::mt19937 gen(3);
  Bytes values(width * height);
  for (uint8_t& v : values) v = static_cast<uint8_t>(gen());
  const Bytes pgm = pgmOf(width, height, values);
  Instance mask("tx_mask");
  ASSERT_EQ(vxfx_set_param_map(mask.fx, "map", pgm.data(), pgm.size(), "test"), VXFX_OK);
  Field in0(width, height), in1(width, height);
  in0.fill(50, 128);
  in1.fill(150, 128);
  for (int n : {0, 1, 77, 150, 299, 300}) {
    Field out(width, height);
    ASSERT_EQ(render(mask, n, last, in0, in1, &out), VXFX_OK);
    const int threshold = 255 * n / last;
    for (size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(out.bytes[i], values[i] < threshold ? 150 : 50) << "pixel " << i << " field " << n;
  }
}

// Field 4 of 0..10: threshold 102, band 25 levels (102..126 show the mean).
// Softness 10 widens it to W = 35 levels from 102 - 5 = 97: m below 97
// shows input 1, m from 132 input 0, and m = 97 + q between them weighs
// input 0 by (2q + 1) * 256 / 70 in 256ths, the sum rounded half up.
// Reverse runs the threshold down: 255 * 6 / 10 = 153, the ramp over
// 148..182 with the inputs' roles exchanged. Input 1 is Y 200, C 180;
// input 0 is Y 40, C 60.
TEST(TxMask, SoftnessRampsTheBandAsDocumented) {
  const struct {
    int softness;
    const char* invert;
    uint8_t m, y, c;
  } cases[] = {
      {0, "normal", 101, 200, 180},  {0, "normal", 102, 120, 120},  // the mean, truncated
      {0, "normal", 126, 120, 120},  {0, "normal", 127, 40, 60},
      {10, "normal", 96, 200, 180},  {10, "normal", 97, 198, 179},  // weight 3
      {10, "normal", 114, 120, 120}, {10, "normal", 131, 43, 62},   // weights 128, 252
      {10, "normal", 132, 40, 60},   {10, "reverse", 147, 40, 60},
      {10, "reverse", 148, 42, 61},  {10, "reverse", 183, 200, 180},
  };
  Field in0(16, 2), in1(16, 2);
  in0.fill(40, 60);
  in1.fill(200, 180);
  for (const auto& c : cases) {
    Instance mask("tx_mask");
    const Bytes pgm = pgmOf(2, 1, {c.m, c.m});
    ASSERT_EQ(vxfx_set_param_map(mask.fx, "map", pgm.data(), pgm.size(), nullptr), VXFX_OK);
    ASSERT_EQ(vxfx_set_param_int(mask.fx, "softness", c.softness), VXFX_OK);
    ASSERT_EQ(vxfx_set_param(mask.fx, "invert", c.invert), VXFX_OK);
    Field out(16, 2);
    ASSERT_EQ(render(mask, 4, 10, in0, in1, &out), VXFX_OK);
    EXPECT_EQ(out.bytes[0], c.y) << "softness " << c.softness << " " << c.invert << " m " << +c.m;
    EXPECT_EQ(out.bytes[32], c.c) << "softness " << c.softness << " " << c.invert << " m " << +c.m;
  }
}

// Maps far larger or smaller than the picture read only map bytes, and
// every output byte comes from the inputs or their mean.
TEST(TxMask, StretchesExtremeMapsWithinTheMap) {
  const struct {
    int mapWidth, mapHeight, width, height;
  } cases[] = {{8192, 3, 3, 2}, {2, 8192, 5, 7}, {2, 1, 4094, 3}, {1, 2, 9, 4000}};
  for (const auto& c : cases) {
    Bytes values(static_cast<size_t>(c.mapWidth) * c.mapHeight);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>(i * 7);
    const Bytes pgm = pgmOf(c.mapWidth, c.mapHeight, values);
    Instance mask("tx_mask");
    ASSERT_EQ(vxfx_set_param_map(mask.fx, "map", pgm.data(), pgm.size(), nullptr), VXFX_OK)
        << vxfx_error(mask.fx);
    Field in0(c.width, c.height), in1(c.width, c.height), out(c.width, c.height);
    in0.fill(40, 60);
    in1.fill(200, 180);
    ASSERT_EQ(render(mask, 1, 2, in0, in1, &out), VXFX_OK) << vxfx_error(mask.fx);
    for (int i = 0; i < c.width * c.height; ++i) {
      ASSERT_TRUE(out.bytes[i] == 40 || out.bytes[i] == 200 || out.bytes[i] == 120)
          << c.mapWidth << "x" << c.mapHeight << " pixel " << i << ": " << +out.bytes[i];
    }
  }
}

TEST(TxMask, DescribesItsMapForAFileChooser) {
  const VxfxOperatorInfo* info = vxfx_find_operator("tx_mask");
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->paramCount, 3);
  EXPECT_EQ(info->params[0].kind, VXFX_PARAM_MAP);
  EXPECT_STREQ(info->params[0].name, "map");
  EXPECT_STREQ(info->params[0].fileTypes, ".pgm .png");
  EXPECT_EQ(info->params[1].kind, VXFX_PARAM_RANGE);
  EXPECT_EQ(info->params[1].maximum, 100);
  EXPECT_EQ(info->params[1].defaultValue, 0);
  EXPECT_STREQ(info->params[2].choices[1], "reverse");
}

TEST(TxMask, RefusesBadMapsAtSetTimeAndKeepsTheLastGoodOne) {
  const std::string path = ::testing::TempDir() + "tx_mask_test_16bit.pgm";
  const std::string sixteen = "P5 2 2 65535\n01234567";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(sixteen.data(), 1, sixteen.size(), file);
  std::fclose(file);

  Instance mask("tx_mask");
  int set = -1;
  EXPECT_EQ(vxfx_get_param(mask.fx, "map", &set), VXFX_OK);
  EXPECT_EQ(set, 0);
  Field in0(8, 2), in1(8, 2), out(8, 2);
  EXPECT_EQ(render(mask, 0, 4, in0, in1, &out), VXFX_ERROR_ARGUMENT);
  EXPECT_STREQ(vxfx_error(mask.fx),
               "tx_mask has no map yet: set its parameter 'map' to a PGM or PNG file");

  EXPECT_EQ(vxfx_set_param(mask.fx, "map", path.c_str()), VXFX_ERROR_VALUE);
  EXPECT_EQ(std::string(vxfx_error(mask.fx)),
            "map: file '" + path + "': a 16-bit PGM (maxval 65535); maps are 8-bit greyscale");
  std::remove(path.c_str());
  EXPECT_EQ(vxfx_set_param(mask.fx, "map", "/nonexistent/wipe.pgm"), VXFX_ERROR_VALUE);
  EXPECT_STREQ(vxfx_error(mask.fx), "map: file '/nonexistent/wipe.pgm': No such file or directory");
  EXPECT_EQ(vxfx_set_param_int(mask.fx, "map", 3), VXFX_ERROR_VALUE);
  EXPECT_EQ(vxfx_set_param_map(mask.fx, "softness", "P5", 2, nullptr), VXFX_ERROR_ARGUMENT);
  const char truncated[] = "P5 4 4 255\n";
  EXPECT_EQ(vxfx_set_param_map(mask.fx, "map", truncated, sizeof truncated - 1, "clip.pgm"),
            VXFX_ERROR_VALUE);
  EXPECT_STREQ(vxfx_error(mask.fx),
               "map: 'clip.pgm' (in memory): a truncated PGM: 0 of the 16 bytes of a 4 x 4 map");

  EXPECT_EQ(vxfx_set_param(mask.fx, "map", (kAssets + "smoke.pgm").c_str()), VXFX_OK);
  EXPECT_EQ(vxfx_set_param(mask.fx, "map", "/nonexistent/wipe.pgm"), VXFX_ERROR_VALUE);
  EXPECT_EQ(vxfx_get_param(mask.fx, "map", &set), VXFX_OK);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(render(mask, 0, 4, in0, in1, &out), VXFX_OK) << vxfx_error(mask.fx);
}

// A map set between two fields of a use is the one the next field follows.
TEST(TxMask, FollowsANewMapFromTheNextField) {
  const Bytes dark = pgmOf(2, 1, {0, 0}), light = pgmOf(2, 1, {250, 250});
  Instance mask("tx_mask");
  Field in0(8, 2), in1(8, 2), out(8, 2);
  in0.fill(40, 60);
  in1.fill(200, 180);
  ASSERT_EQ(vxfx_set_param_map(mask.fx, "map", dark.data(), dark.size(), nullptr), VXFX_OK);
  ASSERT_EQ(render(mask, 5, 10, in0, in1, &out), VXFX_OK);
  EXPECT_EQ(out.bytes[0], 200);
  ASSERT_EQ(vxfx_set_param_map(mask.fx, "map", light.data(), light.size(), nullptr), VXFX_OK);
  ASSERT_EQ(render(mask, 5, 10, in0, in1, &out), VXFX_OK);
  EXPECT_EQ(out.bytes[0], 40);
}

}  // namespace
