// Whirl: the motion of each field and where the four quarters land.
#include "effects/whirl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testPictures.h"

namespace {

using vxtest::Picture;

struct MotionCase {
  std::string name;
  int32_t direction, N, n;
  float p, s, theta;
  double rW, rH;
  int32_t A, B, C, D;
};

class WhirlMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(WhirlMotionTest, MatchesTheWorkedNumbers) {
  const MotionCase& c = GetParam();
  WhirlMotion m;
  whirlMotion(0, c.N, c.n, 720, 288, c.direction, &m);
  EXPECT_NEAR(m.p, c.p, 5e-7);
  EXPECT_NEAR(m.s, c.s, 5e-7);
  EXPECT_NEAR(m.theta, c.theta, 5e-7);
  EXPECT_NEAR(m.rW, c.rW, 1e-6);
  EXPECT_NEAR(m.rH, c.rH, 1e-6);
  EXPECT_EQ(m.A, c.A);
  EXPECT_EQ(m.B, c.B);
  EXPECT_EQ(m.C, c.C);
  EXPECT_EQ(m.D, c.D);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WhirlMotionTest,
    ::testing::Values(MotionCase{"In", 0, 10, 4, 0.4466667f, 0.4166156f, 2.6176732f, 420.0367641,
                                 168.0147057, 210, -145, -363, 84},
                      MotionCase{"OtherValuesWhirlIn", 5, 10, 4, 0.4466667f, 0.4166156f, 2.6176732f,
                                 420.0367641, 168.0147057, 210, -145, -363, 84},
                      // rH uses 1 - s rounded to a float (unrounded: 223.0592866).
                      MotionCase{"OutRoundsTheVerticalRadius", 1, 10, 8, 0.685f, 0.2254886f,
                                 1.4167866f, 557.6482165, 223.0592823, 551, 34, 85, 220},
                      MotionCase{"OutLast", 1, 10, 10, 0.835f, 0.0656843f, 0.4127064f, 672.7073336,
                                 269.0829334, 269, 246, 616, 107}),
    [](const ::testing::TestParamInfo<MotionCase>& p) { return p.param.name; });

// A W x H area at (8, 2) of pictures 16 columns and 4 rows larger, rendered
// into a sentinel-filled work picture.
class WhirlRenderTest : public ::testing::Test {
 protected:
  void setUp(int32_t width, int32_t height) {
    pw = width + 16;
    input0 = Picture(pw, height + 4);
    input1 = Picture(pw, height + 4);
    out = Picture(pw, height + 4);
    input0.fillRandom(20);
    input1.fillRandom(21);
    input0.setArea(8, 2, width, height);
    area = input0.area();
  }
  void render(int32_t N, int32_t n, int32_t direction) {
    const Picture before0 = input0, before1 = input1;
    EXPECT_EQ(whirlRender(0, N, n, &input1.view, &input0.view, &out.view, &area, direction), 0);
    EXPECT_EQ(input0.bytes, before0.bytes);
    EXPECT_EQ(input1.bytes, before1.bytes);
  }
  // Luma of `count` area pixels of line y from column x on.
  std::vector<uint8_t> luma(const Picture& p, int32_t x, int32_t y, int32_t count) const {
    const auto first = p.bytes.begin() + (area.top + y) * pw + area.left + x;
    return std::vector<uint8_t>(first, first + count);
  }
  // Every byte of area lines y0..y1 - 1, luma and chroma (pw is a multiple of 16).
  std::vector<uint8_t> lines(const Picture& p, int32_t y0, int32_t y1) const {
    std::vector<uint8_t> bytes;
    for (int32_t y = y0; y < y1; ++y) {
      const int32_t row = (area.top + y) * pw + area.left;
      for (int32_t plane : {0, p.lumaSize()}) {
        bytes.insert(bytes.end(), p.bytes.begin() + plane + row,
                     p.bytes.begin() + plane + row + area.width);
      }
    }
    return bytes;
  }

  int32_t pw = 0;
  Picture input0{2, 2}, input1{2, 2}, out{2, 2};
  ImageArea area{};
};

TEST_F(WhirlRenderTest, WorkedExampleLines) {
  setUp(720, 288);
  render(10, 4, 0);
  // Upper right, line 10, lands on line 155 from column 150.
  EXPECT_EQ(luma(out, 150, 155, 360), luma(input1, 360, 10, 360));
  // Upper left, line 10, aims at line 94 left of the area: only lower-left
  // line 239 lands there (columns 210 to 570); the rest is input 0.
  EXPECT_EQ(luma(out, 0, 94, 210), luma(input0, 0, 94, 210));
  EXPECT_EQ(luma(out, 210, 94, 361), luma(input1, 0, 239, 361));
  EXPECT_EQ(luma(out, 571, 94, 149), luma(input0, 571, 94, 149));
  // Lower left, line 200, lands on line 55 from column 210.
  EXPECT_EQ(luma(out, 210, 55, 361), luma(input1, 0, 200, 361));
  EXPECT_EQ(luma(out, 0, 55, 210), luma(input0, 0, 55, 210));
  // Lower right, line 200, aims at line 116 right of the area: outside the
  // lower-left run of line 261 it is input 0.
  EXPECT_EQ(luma(out, 0, 116, 210), luma(input0, 0, 116, 210));
  EXPECT_EQ(luma(out, 571, 116, 149), luma(input0, 571, 116, 149));
}

TEST_F(WhirlRenderTest, OddSizesDrawTheSharedColumnAndTheLastLineAndColumn) {
  // Whirling out at the first of 101 fields leaves every offset 0, so the
  // quarters of input 0 cover the whole 721 x 289 area again.
  setUp(721, 289);
  WhirlMotion m;
  whirlMotion(0, 100, 0, 721, 289, 1, &m);
  ASSERT_EQ(m.A | m.B | m.C | m.D, 0);
  render(100, 0, 1);
  for (int32_t y = 0; y < 289; ++y) {
    ASSERT_EQ(luma(out, 0, y, 721), luma(input0, 0, y, 721)) << "line " << y;
  }
  // Outside the area the work picture holds input 1 (laid as a whole).
  EXPECT_EQ(out.luma(0, 0), input1.luma(0, 0));
  EXPECT_EQ(out.luma(pw - 1, 292), input1.luma(pw - 1, 292));
}

TEST_F(WhirlRenderTest, WhirlingOutShowsInputOneWhereNoQuarterLands) {
  setUp(720, 288);
  render(10, 10, 1);
  // Lower right lands on lines 37 to 180 and upper left on 107 to 250; the
  // other two quarters leave the area.
  EXPECT_EQ(lines(out, 0, 37), lines(input1, 0, 37));
  EXPECT_EQ(lines(out, 251, 288), lines(input1, 251, 288));
  // Line 37 holds lower-right line 144: source columns 616 to 719 at 0 to 103.
  EXPECT_EQ(luma(out, 0, 37, 104), luma(input0, 616, 144, 104));
  EXPECT_EQ(luma(out, 104, 37, 616), luma(input1, 104, 37, 616));
}

TEST_F(WhirlRenderTest, OtherDirectionValuesWhirlIn) {
  setUp(64, 30);
  render(10, 3, 0);
  const Picture whirlIn = out;
  out = Picture(pw, 34);
  render(10, 3, 2);
  EXPECT_EQ(out.bytes, whirlIn.bytes);
  // Whirling in lays input 0's area only; the rest of the work picture is untouched.
  EXPECT_EQ(out.luma(0, 0), vxtest::kSentinel);
}

}  // namespace
