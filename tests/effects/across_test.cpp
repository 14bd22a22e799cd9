// Across: the destination rectangles of the first, middle and last fields
// for every direction, the reversed two-column rectangle, and directions
// outside 0..3. Each case is checked byte for byte against black plus the
// reference stretch of both whole inputs onto the listed rectangles.
#include "effects/across.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/support/caseName.h"
#include "tests/support/referenceStretch.h"
#include "tests/support/stretchTables.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8colors.h"

namespace {

using vxtest::Picture;

struct AcrossCase {
  const char* name;
  int32_t N, n, direction;
  int firstInput;  // input shown in the first rectangle; the other one in the second
  CornerRect first, second;
};

// A 720 x 288 area inside a larger picture, so that drawing past the area shows.
struct Scene {
  Picture input0{736, 296}, input1{736, 296}, out{736, 296};
  ImageArea area;
  Scene() {
    input0.fillRandom(1);
    input1.fillRandom(2);
    out.setArea(8, 4, 720, 288);
    area = out.area();
  }
};

Picture expectedOutput(const Scene& scene, const AcrossCase& c) {
  Picture expected = scene.out;
  vxtest::refFillArea(&expected.view, scene.area, yuv8Black);
  const CornerRect full = {0, 0, scene.area.width - 1, scene.area.height - 1};
  const ImageView* firstInput = c.firstInput == 0 ? &scene.input0.view : &scene.input1.view;
  const ImageView* secondInput = c.firstInput == 0 ? &scene.input1.view : &scene.input0.view;
  vxtest::refStretchRectInArea(firstInput, full, &expected.view, c.first, scene.area);
  vxtest::refStretchRectInArea(secondInput, full, &expected.view, c.second, scene.area);
  return expected;
}

class AcrossGeometry : public ::testing::TestWithParam<AcrossCase> {};

TEST_P(AcrossGeometry, DrawsBothInputsOntoTheseRectangles) {
  const AcrossCase& c = GetParam();
  Scene scene;
  const Picture expected = expectedOutput(scene, c);
  EXPECT_EQ(acrossRender(vxtest::newStretchTables().get(), 0, c.N, c.n, &scene.input1.view,
                         &scene.input0.view, &scene.out.view, &scene.area, c.direction),
            0);
  EXPECT_EQ(scene.out.bytes, expected.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AcrossGeometry,
    ::testing::Values(
        AcrossCase{"Middle25Direction0", 25, 12, 0, 0, {338, 0, 719, 151}, {0, 152, 337, 287}},
        AcrossCase{"Middle25Direction1", 25, 12, 1, 1, {0, 0, 338, 135}, {339, 136, 719, 287}},
        AcrossCase{"Middle25Direction2", 25, 12, 2, 1, {380, 0, 719, 135}, {0, 136, 379, 287}},
        AcrossCase{"Middle25Direction3", 25, 12, 3, 0, {0, 0, 380, 151}, {381, 152, 719, 287}},
        AcrossCase{"First25Direction0", 25, 0, 0, 0, {2, 0, 719, 286}, {0, 287, 1, 287}},
        AcrossCase{"First25Direction1", 25, 0, 1, 1, {0, 0, 2, 0}, {3, 1, 719, 287}},
        AcrossCase{"Last25Direction0", 25, 25, 0, 0, {716, 0, 719, 0}, {0, 1, 715, 287}},
        AcrossCase{"Last25Direction3", 25, 25, 3, 0, {0, 0, 2, 0}, {3, 1, 719, 287}},
        AcrossCase{"ExactHalf10Direction0", 10, 5, 0, 0, {359, 0, 719, 143}, {0, 144, 358, 287}},
        // x0 = 0: input 1 goes onto two mirrored columns 0 and -1.
        AcrossCase{"RightEdgeMinusOne", 41, 0, 0, 0, {0, 0, 719, 286}, {0, 287, -1, 287}}),
    vxtest::caseName<AcrossCase>);

TEST(Across, ReversedRectangleShowsSourceColumnZeroInAreaColumnZero) {
  Scene scene;
  acrossRender(vxtest::newStretchTables().get(), 0, 41, 0, &scene.input1.view, &scene.input0.view,
               &scene.out.view, &scene.area,
               /*direction=*/0);
  const int32_t left = scene.area.left, bottom = scene.area.bottom - 1;
  // One destination row from 288 source rows: source row 0. Two mirrored
  // columns from 720: area column 0 takes source column 0, column -1 (outside
  // the area, dropped by the copy back) source column 360.
  EXPECT_EQ(scene.out.luma(left, bottom), scene.input1.luma(left, scene.area.top));
  EXPECT_EQ(scene.out.luma(left - 1, bottom), scene.input1.luma(left + 360, scene.area.top));
}

// The two rectangles of a direction, from their definitions (s is the
// eased progress), with the input drawn first.
struct DirectionRects {
  int firstInput;
  CornerRect first, second;
};

DirectionRects directionRects(int32_t direction, float s, int32_t W, int32_t H) {
  const double rest = 1.0 - static_cast<double>(s);
  auto at = [](int32_t extent, double f) { return static_cast<int32_t>(extent * f); };
  switch (direction) {
    case 0:
      return {0,
              {at(W - 1, rest), 0, W - 1, at(H - 1, s)},
              {0, at(H - 1, s) + 1, at(W - 1, rest) - 1, H - 1}};
    case 1:
      return {1,
              {0, 0, at(W - 1, rest), at(H - 1, rest)},
              {static_cast<int32_t>((W - 1) * rest + 1), static_cast<int32_t>((H - 1) * rest + 1),
               W - 1, H - 1}};
    case 2:
      return {1,
              {at(W - 1, s), 0, W - 1, at(H - 1, rest)},
              {0, at(H - 1, rest) + 1, at(W - 1, s) - 1, H - 1}};
    default:
      return {0,
              {0, 0, at(W - 1, s), at(H - 1, s)},
              {at(W - 1, s) + 1, at(H - 1, s) + 1, W - 1, H - 1}};
  }
}

// Random pictures of odd and even widths, areas anywhere in them, every
// direction and any field: black plus the two reference stretches.
TEST(Across, MatchesTheReferenceOnRandomPicturesAndAreas) {
  std::mt19937 gen(17);
  auto between = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  const auto tables = vxtest::newStretchTables();
  for (int round = 0; round < 300; ++round) {
    const int32_t width = between(1, 70), height = between(1, 40);
    Picture input0(width, height), input1(width, height), out(width, height);
    input0.fillRandom(static_cast<uint32_t>(round));
    input1.fillRandom(static_cast<uint32_t>(round + 1));
    out.fillRandom(static_cast<uint32_t>(round + 2));
    const int32_t left = between(0, width - 1), top = between(0, height - 1);
    out.setArea(left, top, between(1, width - left), between(1, height - top));
    const ImageArea area = out.area();
    const int32_t N = between(1, 30), n = between(0, N), direction = between(0, 3);
    const double t = static_cast<double>(n + 1) / (N + 2);
    const float s = static_cast<float>((1.0 + cos(3.14159265358979323846 * t)) * 0.5);
    const DirectionRects r = directionRects(direction, s, area.width, area.height);
    Picture expected = out;
    vxtest::refFillArea(&expected.view, area, yuv8Black);
    const CornerRect full = {0, 0, area.width - 1, area.height - 1};
    const ImageView* firstInput = r.firstInput == 0 ? &input0.view : &input1.view;
    const ImageView* secondInput = r.firstInput == 0 ? &input1.view : &input0.view;
    vxtest::refStretchRectInArea(firstInput, full, &expected.view, r.first, area);
    vxtest::refStretchRectInArea(secondInput, full, &expected.view, r.second, area);
    acrossRender(tables.get(), 0, N, n, &input1.view, &input0.view, &out.view, &area, direction);
    ASSERT_EQ(out.bytes, expected.bytes) << "round " << round;
  }
}

TEST(Across, DirectionOutside0To3GivesABlackArea) {
  for (int32_t direction : {4, -1, 100}) {
    Scene scene;
    Picture expected = scene.out;
    vxtest::refFillArea(&expected.view, scene.area, yuv8Black);
    acrossRender(vxtest::newStretchTables().get(), 0, 25, 12, &scene.input1.view,
                 &scene.input0.view, &scene.out.view, &scene.area, direction);
    EXPECT_EQ(scene.out.bytes, expected.bytes) << direction;
  }
}

}  // namespace
