// Across: the destination rectangles of the first, middle and last fields
// for every direction, the reversed two-column rectangle, and directions
// outside 0..3. Each case is checked byte for byte against black plus the
// reference stretch of both whole inputs onto the listed rectangles.
#include "effects/across.h"

#include <gtest/gtest.h>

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
