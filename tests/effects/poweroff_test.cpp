// Power-off: the collapse rectangle and gain, the line and the dark stage for
// N = 30, N = 31 and N < 3, narrow and offset areas, the chroma pairs at the
// band's edges, and requests outside the contract. Each case is checked byte
// for byte against a black area plus the reference stretch and brightening.
#include "effects/poweroff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "tests/support/caseName.h"
#include "tests/support/referenceStretch.h"
#include "tests/support/stretchTables.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8colors.h"

namespace {

using vxtest::Picture;

enum Stage { kCollapse, kLine, kDark };

struct PoweroffCase {
  const char* name;
  int32_t N, n;
  Stage stage;
  CornerRect band;           // collapse: where input 0 is squeezed (area coordinates)
  int32_t gain;              // collapse
  int32_t lineFrom, lineTo;  // line: first and last area column of the middle line
};

struct Scene {
  Picture input0, out;
  ImageArea area;
  Scene(int32_t pictureWidth, int32_t left, int32_t W, int32_t H, uint8_t fill = 0)
      : input0(pictureWidth, H + 8, fill), out(pictureWidth, H + 8) {
    if (fill == 0) input0.fillRandom(9);
    out.setArea(left, 4, W, H);
    area = out.area();
  }

  Picture expected(const PoweroffCase& c) const {
    Picture e = out;
    vxtest::refFillArea(&e.view, area, yuv8Black);
    const int32_t W = area.width, H = area.height;
    if (c.stage == kCollapse) {
      vxtest::refStretchRectInArea(&input0.view, {0, 0, W - 1, H - 1}, &e.view, c.band, area);
      for (int32_t y = c.band.y0; y <= H - 1 - c.band.y0; ++y) {
        for (int32_t x = c.band.x0; x <= W - 1 - c.band.x0; ++x) {
          const int32_t i = (area.top + y) * e.view.width + area.left + x;
          YuvTriple p;
          yuv8GetPixel(&e.view, i, &p);
          p = {static_cast<uint8_t>(std::min(p.y + c.gain, 255)),
               static_cast<uint8_t>(std::min(p.u + c.gain, 255)),
               static_cast<uint8_t>(std::min(p.v + c.gain, 255))};
          yuv8PutPixel(&e.view, i, &p);
        }
      }
    } else if (c.stage == kLine) {
      for (int32_t x = c.lineFrom; x <= c.lineTo; ++x)
        yuv8PutPixel(&e.view, (area.top + H / 2) * e.view.width + area.left + x, &yuv8White);
    }
    return e;
  }

  void render(int32_t N, int32_t n) {
    EXPECT_EQ(
        poweroffRender(vxtest::newStretchTables().get(), 0, N, n, &input0.view, &out.view, &area),
        0);
  }
};

const PoweroffCase kCases[] = {
    {"N30Field0", 30, 0, kCollapse, {6, 13, 713, 274}, 24, 0, 0},
    {"N30Field4", 30, 4, kCollapse, {33, 67, 686, 220}, 123, 0, 0},
    {"N30Field9", 30, 9, kCollapse, {67, 135, 652, 152}, 246, 0, 0},
    {"N30Field10", 30, 10, kLine, {}, 0, 144, 575},
    {"N30Field15", 30, 15, kLine, {}, 0, 252, 467},
    {"N30Field19", 30, 19, kLine, {}, 0, 339, 380},
    {"N30Field20", 30, 20, kDark, {}, 0, 0, 0},
    {"N30Field30", 30, 30, kDark, {}, 0, 0, 0},
    {"N31Field0", 31, 0, kCollapse, {6, 13, 713, 274}, 23, 0, 0},
    {"N31Field19", 31, 19, kLine, {}, 0, 333, 386},  // g = 1 - 9 / (31 / 3.0), hw = 27
    {"N31Field20", 31, 20, kDark, {}, 0, 0, 0},
    {"N31Field31", 31, 31, kDark, {}, 0, 0, 0},
    {"N1Field0", 1, 0, kDark, {}, 0, 0, 0},
    {"N2Field1", 2, 1, kDark, {}, 0, 0, 0},
    // hh reaches 0: a mirrored two-line rectangle and no brightened line.
    {"N3000Field999", 3000, 999, kCollapse, {72, 144, 647, 143}, 254, 0, 0},
};

class PoweroffStages : public ::testing::TestWithParam<PoweroffCase> {};

// The area starts at column 0 and spans the picture: the line is the
// picture's middle line from column w / 2 - hw.
TEST_P(PoweroffStages, WholeWidthArea) {
  Scene scene(720, 0, 720, 288);
  scene.render(GetParam().N, GetParam().n);
  EXPECT_EQ(scene.out.bytes, scene.expected(GetParam()).bytes);
}

// An area offset into a wider picture: everything, the line included, is
// placed relative to the area.
TEST_P(PoweroffStages, OffsetArea) {
  Scene scene(752, 8, 720, 288);
  scene.render(GetParam().N, GetParam().n);
  EXPECT_EQ(scene.out.bytes, scene.expected(GetParam()).bytes);
}

INSTANTIATE_TEST_SUITE_P(Fields, PoweroffStages, ::testing::ValuesIn(kCases),
                         vxtest::caseName<PoweroffCase>);

TEST(Poweroff, NarrowAreaCentresTheLineInTheArea) {
  Scene scene(320, 40, 200, 100);
  // third = 10, n = 15: g = 0.5, hw = 0.5 * 50 = 25 around area column 100.
  scene.render(30, 15);
  EXPECT_EQ(scene.out.bytes, scene.expected({"", 30, 15, kLine, {}, 0, 75, 124}).bytes);
}

TEST(Poweroff, NoLineWhenTheAreaIsNoWiderThanTall) {
  for (int32_t W : {100, 99}) {
    Scene scene(128, 0, W, 100);
    scene.render(30, 12);
    EXPECT_EQ(scene.out.bytes, scene.expected({"", 30, 12, kDark, {}, 0, 0, 0}).bytes) << W;
  }
}

// Band from picture column 7 (odd) to 714 (even) on a uniform input: the
// pairs cut by the band's edges are raised once, the pairs inside twice.
TEST(Poweroff, PairsAtTheBandEdgesAreRaisedOnce) {
  Scene scene(736, 1, 720, 288, /*fill=*/100);
  scene.render(30, 0);  // sideBand 6, topBand 13, gain 24
  const int32_t row = (scene.area.top + 100) * 736;
  EXPECT_EQ(scene.out.luma(7, scene.area.top + 100), 124);
  EXPECT_EQ(scene.out.chromaU(row + 7), 124);
  EXPECT_EQ(scene.out.chromaV(row + 6), 124);
  EXPECT_EQ(scene.out.chromaU(row + 9), 148);
  EXPECT_EQ(scene.out.chromaU(row + 714), 124);
  EXPECT_EQ(scene.out.chromaU(row + 713), 148);
  EXPECT_EQ(scene.out.luma(6, scene.area.top + 100), 16);
  EXPECT_EQ(scene.out.luma(715, scene.area.top + 100), 16);
}

// The collapse stage on random pictures of odd and even widths, areas and
// field counts, the band and gain worked out from their definitions.
TEST(Poweroff, CollapseMatchesTheReferenceOnRandomPicturesAndAreas) {
  std::mt19937 gen(12);
  auto between = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 200; ++round) {
    const int32_t width = between(1, 70), W = between(1, width), H = between(1, 40);
    Scene scene(width, between(0, width - W), W, H);
    scene.input0.fillRandom(static_cast<uint32_t>(round));
    scene.out.fillRandom(static_cast<uint32_t>(round + 1));
    const int32_t N = between(3, 60), n = between(0, N / 3 - 1);
    const int32_t hh = std::clamp(static_cast<int32_t>(H * (1.0 - 3.0 * (n + 1) / (N + 2))), 0, H);
    const int32_t topBand = (H - hh) / 2, sideBand = (H - hh) / 4;
    const float f = static_cast<float>(3.0 * (n + 1) / (N + 1));
    const PoweroffCase c = {"",
                            N,
                            n,
                            kCollapse,
                            {sideBand, topBand, W - 1 - sideBand, H - 1 - topBand},
                            std::clamp(static_cast<int32_t>(f * 255.0), 0, 255),
                            0,
                            0};
    const Picture expected = scene.expected(c);
    scene.render(N, n);
    ASSERT_EQ(scene.out.bytes, expected.bytes) << "round " << round;
  }
}

// Requests outside the contract end, and touch only the area.
TEST(Poweroff, OddRequestsStayInsideTheArea) {
  Scene scene(96, 8, 64, 20);
  Picture outside = scene.out;
  for (int32_t N : {0, -1, -2, -3, 1, INT_MAX}) {
    for (int32_t n : {INT_MIN, -7, -1, 0, 5, INT_MAX}) scene.render(N, n);
  }
  vxtest::refFillArea(&outside.view, scene.area, yuv8Black);
  vxtest::refFillArea(&scene.out.view, scene.area, yuv8Black);
  EXPECT_EQ(scene.out.bytes, outside.bytes);
}

}  // namespace
