// Strip-in: which strips are drawn and where, for the middle, first, next to
// last and last fields in both orientations, narrow areas, and orientations
// outside 0..1. Each case is checked byte for byte against input 0's area
// plus the reference stretch of the listed strips of input 1, in order.
#include "effects/stripin.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/caseName.h"
#include "tests/support/referenceStretch.h"
#include "tests/support/stretchTables.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

using vxtest::Picture;

// One strip of input 1 that the render is expected to draw, with the rectangle it is stretched
// into, given as corner coordinates inside the area.
struct DrawnStrip {
  int32_t strip;
  CornerRect dst;
};

struct StripCase {
  // The name becomes the test's suffix through caseName, so it must be unique and usable as an
  // identifier.
  const char* name;
  // Width and height are the area's size; the pictures are built 16 columns wider and 8 rows
  // taller. Orientation 0 cuts input 1 into vertical strips, and 1 into horizontal ones.
  int32_t width, height, N, n, orientation;
  std::vector<DrawnStrip> drawn;  // strips not listed are not drawn
};

// Strip i of input 1: 2u + 1 columns (rows) and the area's whole extent plus one.
CornerRect sourceStrip(int32_t i, int32_t W, int32_t H, int32_t orientation) {
  // W / 14 is integer division, so for W = 720 the strip step is 51 and strip 1 spans columns 102
  // to 204. For W below 14 every strip collapses to column 0.
  if (orientation == 0) return {2 * i * (W / 14), 0, 2 * (i + 1) * (W / 14), H};
  // Any orientation other than 0 takes the horizontal branch here. The test for orientations
  // outside 0..1 never calls this function.
  return {0, 2 * i * (H / 14), W, 2 * (i + 1) * (H / 14)};
}

class StripinGeometry : public ::testing::TestWithParam<StripCase> {};

// The expected picture is built independently of the render and then compared with the whole
// output.
TEST_P(StripinGeometry, DrawsTheseStripsOverInput0) {
  const StripCase& c = GetParam();
  // input1 and out copy input0 before input0 is filled at random, so out does not start with input
  // 0's bytes. The render must therefore write input 0's area itself, and the 8-column and 4-row
  // margins around the area must stay as they were.
  Picture input0(c.width + 16, c.height + 8), input1 = input0, out = input0;
  input0.fillRandom(1);
  input1.fillRandom(2);
  out.setArea(8, 4, c.width, c.height);
  const ImageArea area = out.area();
  Picture expected = out;
  // Input 0's area is the base that the listed strips are painted over.
  yuv8CopyArea(&input0.view, &expected.view, &area);
  // Strips are stretched in the listed order, so where rectangles share pixels the later strip
  // wins. In NextToLast25Vertical, column 102 is both strip 0's last column and strip 1's first.
  // In NarrowVertical, every strip lands in column 0.
  for (const DrawnStrip& s : c.drawn) {
    vxtest::refStretchRectInArea(&input1.view,
                                 sourceStrip(s.strip, c.width, c.height, c.orientation),
                                 &expected.view, s.dst, area);
  }
  // The temporary stretch tables live until the end of this full expression, which covers the
  // call.
  EXPECT_EQ(stripinRender(vxtest::newStretchTables().get(), 0, c.N, c.n, &input1.view, &input0.view,
                          &out.view, &area, c.orientation),
            0);
  // The whole picture is compared, margins included, so any write outside the area fails here.
  EXPECT_EQ(out.bytes, expected.bytes);
}

// Strip counts and rectangles vary by field. In Last25Vertical, strip 5 reaches column 612 and row
// 288, where the next-to-last field stops at 611 and 287. Strip 6 widens from columns 629..696 to
// 618..707.
INSTANTIATE_TEST_SUITE_P(Fields, StripinGeometry,
                         ::testing::Values(
                             // Strip 2 is left out: its half-height 0.072 is below 0.1 pixel.
                             StripCase{"Middle25Vertical",
                                       720,
                                       288,
                                       25,
                                       12,
                                       0,
                                       {{0, {22, 63, 79, 224}},
                                        {1, {145, 123, 160, 164}},
                                        {3, {351, 127, 362, 160}},
                                        {4, {446, 108, 471, 179}},
                                        {5, {549, 112, 572, 175}},
                                        {6, {659, 132, 666, 155}}}},
                             // Strip 2's half-width 0.18 is above 0.1 pixel.
                             StripCase{"Middle25Horizontal",
                                       720,
                                       288,
                                       25,
                                       12,
                                       1,
                                       {{0, {158, 8, 561, 31}},
                                        {1, {308, 57, 411, 62}},
                                        {2, {359, 99, 360, 100}},
                                        {3, {318, 137, 401, 142}},
                                        {4, {271, 175, 448, 184}},
                                        {5, {282, 215, 437, 224}},
                                        {6, {332, 258, 387, 261}}}},
                             StripCase{
                                 "First25Vertical", 720, 288, 25, 0, 0, {{0, {48, 137, 53, 150}}}},
                             StripCase{"NextToLast25Vertical",
                                       720,
                                       288,
                                       25,
                                       24,
                                       0,
                                       {{0, {0, 0, 102, 288}},
                                        {1, {102, 0, 204, 288}},
                                        {2, {204, 0, 306, 288}},
                                        {3, {306, 0, 408, 288}},
                                        {4, {408, 0, 510, 288}},
                                        {5, {510, 0, 611, 287}},
                                        {6, {629, 48, 696, 239}}}},
                             StripCase{"Last25Vertical",
                                       720,
                                       288,
                                       25,
                                       25,
                                       0,
                                       {{0, {0, 0, 102, 288}},
                                        {1, {102, 0, 204, 288}},
                                        {2, {204, 0, 306, 288}},
                                        {3, {306, 0, 408, 288}},
                                        {4, {408, 0, 510, 288}},
                                        {5, {510, 0, 612, 288}},
                                        {6, {618, 17, 707, 270}}}},
                             // Narrower than 14 columns: u = 0, everything in area column 0.
                             StripCase{"NarrowVertical",
                                       10,
                                       20,
                                       25,
                                       12,
                                       0,
                                       {{0, {0, 4, 0, 15}},
                                        {1, {0, 8, 0, 11}},
                                        {3, {0, 8, 0, 11}},
                                        {4, {0, 7, 0, 12}},
                                        {5, {0, 7, 0, 12}},
                                        {6, {0, 9, 0, 10}}}},
                             StripCase{"LowHorizontal",
                                       40,
                                       10,
                                       25,
                                       20,
                                       1,
                                       {{0, {0, 0, 40, 0}},
                                        {1, {0, 0, 40, 0}},
                                        {2, {0, 0, 40, 0}},
                                        {3, {0, 0, 39, 0}},
                                        {4, {7, 0, 32, 0}},
                                        {5, {16, 0, 23, 0}}}}),
                         vxtest::caseName<StripCase>);

// Requests with any other orientation must produce exactly input 0's area, with no strip drawn.
TEST(Stripin, OrientationOutside0To1LeavesInput0) {
  Picture input0(64, 32), input1(64, 32), out(64, 32);
  input0.fillRandom(1);
  input1.fillRandom(2);
  out.setArea(4, 2, 50, 20);
  const ImageArea area = out.area();
  // out is never given input 0's bytes, so a match shows the render copied the area itself.
  Picture expected = out;
  yuv8CopyArea(&input0.view, &expected.view, &area);
  // out is not reset between the two orientations; both runs must give the same expected picture.
  for (int32_t orientation : {2, -1}) {
    stripinRender(vxtest::newStretchTables().get(), 0, 25, 20, &input1.view, &input0.view,
                  &out.view, &area, orientation);
    // Comparing the whole picture also checks that the four columns and two rows before the area,
    // and the remainder after it, are untouched.
    EXPECT_EQ(out.bytes, expected.bytes) << orientation;
  }
}

}  // namespace
