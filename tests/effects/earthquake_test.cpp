// Earthquake: offsets from stated random draws (rand is substituted at link
// time), swell and die-away, truncation toward zero, zoom geometry, and the
// area-held stretch against a plain reference on random rectangles.
#include "effects/earthquake.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <random>

#include "tests/support/caseName.h"
#include "tests/support/referenceStretch.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8colors.h"

namespace {
std::deque<int> draws;  // what the next rand calls return; 8 (no shake) when empty
int randCalls = 0;
}  // namespace

extern "C" int __wrap_rand(void) {
  ++randCalls;
  if (draws.empty()) return 8;
  const int v = draws.front();
  draws.pop_front();
  return v;
}

namespace {

using vxtest::Picture;

// The line stretch as defined: every destination column visited, each pixel
// held to the area.
void refLine(const ImageView* src, const ImageView* dst, const ImageArea& a, int32_t sx0,
             int32_t sy, int32_t sx1, int32_t dx0, int32_t dy, int32_t dx1) {
  const int32_t srcW = vxtest::refExtent(sx0, sx1), dstW = vxtest::refExtent(dx0, dx1);
  const int32_t ss = vxtest::refStep(sx0, sx1), ds = vxtest::refStep(dx0, dx1);
  const int32_t syA = a.top + sy, dyA = a.top + dy;
  if (syA < a.top || syA >= a.bottom || dyA < a.top || dyA >= a.bottom) return;
  for (int32_t i = 0; i < dstW; ++i) {
    const int32_t dc = a.left + dx0 + i * ds, sc = a.left + sx0 + i * srcW * ss / dstW;
    if (dc < a.left || dc >= a.right || sc < a.left || sc >= a.right) continue;
    yuv8CopyPixel(src, syA * src->width + sc, dst, dyA * dst->width + dc);
  }
}

void refRect(const ImageView* src, const CornerRect& s, const ImageView* dst, const CornerRect& d,
             const ImageArea& a) {
  const int32_t srcH = vxtest::refExtent(s.y0, s.y1), dstH = vxtest::refExtent(d.y0, d.y1);
  const int32_t ss = vxtest::refStep(s.y0, s.y1), ds = vxtest::refStep(d.y0, d.y1);
  for (int32_t i = 0; i < dstH; ++i)
    refLine(src, dst, a, s.x0, s.y0 + i * srcH * ss / dstH, s.x1, d.x0, d.y0 + i * ds, d.x1);
}

// A 720 x 288 area inside a larger picture, input 0 random, work picture sentinel.
struct Scene {
  Picture input0, out;
  ImageArea area;
  explicit Scene(int32_t W = 720, int32_t H = 288) : input0(W + 16, H + 8), out(W + 16, H + 8) {
    input0.fillRandom(4);
    out.setArea(8, 4, W, H);
    area = out.area();
  }
  // Black area with input 0's whole area (plus one column and line) on d.
  Picture shaken(const CornerRect& d) const {
    Picture expected = out;
    vxtest::refFillArea(&expected.view, area, yuv8Black);
    refRect(&input0.view, {0, 0, area.width, area.height}, &expected.view, d, area);
    return expected;
  }
  void render(int32_t N, int32_t n, int32_t x, int32_t y, int32_t zoom, int32_t ramp) {
    EXPECT_EQ(earthquakeRender(nullptr, 0, N, n, &input0.view, &out.view, &area, x, y, zoom, ramp),
              0);
  }
};

struct QuakeCase {
  const char* name;
  int32_t N, n, shakeX, shakeY, shakeZoom, rampPercent;
  int draws[3];
  CornerRect dst;
};

class EarthquakeOffsets : public ::testing::TestWithParam<QuakeCase> {};

TEST_P(EarthquakeOffsets, DrawsInput0OntoThisRectangle) {
  const QuakeCase& c = GetParam();
  Scene scene;
  draws.assign(c.draws, c.draws + 3);
  randCalls = 0;
  scene.render(c.N, c.n, c.shakeX, c.shakeY, c.shakeZoom, c.rampPercent);
  EXPECT_EQ(randCalls, 3);
  EXPECT_EQ(scene.out.bytes, scene.shaken(c.dst).bytes);
}

// rand & 15 - 8: 15 -> 7, 0 -> -8, 8 -> 0, 13 -> 5, 11 -> 3.
INSTANTIATE_TEST_SUITE_P(
    Fields, EarthquakeOffsets,
    ::testing::Values(
        QuakeCase{"Worked", 100, 50, 15, 10, 0, 25, {15, 0, 0}, {7, -5, 727, 283}},
        // a = 0.4: 7, -8, 5 become 2, -3, 2.
        QuakeCase{"Swell", 100, 5, 15, 10, 0, 25, {15, 0, 13}, {2, -2, 722, 286}},
        QuakeCase{
            "HighBitsIgnored", 100, 50, 15, 10, 0, 25, {0x7FF0 | 15, 0x10, 0}, {7, -5, 727, 283}},
        // -8 * 15 / 15 = -8; -8 * 1 / 15 truncates to 0.
        QuakeCase{"TruncatedTowardZero", 100, 50, 15, 1, 0, 0, {0, 0, 8}, {-8, 0, 712, 288}},
        QuakeCase{"ZoomIn3", 100, 50, 15, 15, 15, 25, {15, 8, 11}, {4, -3, 730, 291}},
        QuakeCase{"ZoomOut8", 100, 50, 15, 15, 15, 25, {8, 15, 0}, {8, 15, 712, 287}},
        QuakeCase{"NoRampFirstFieldShaken", 100, 0, 15, 15, 0, 0, {0, 15, 8}, {-8, 7, 712, 295}}),
    vxtest::caseName<QuakeCase>);

TEST(Earthquake, ZoomIn3MapsEachLineOf721ColumnsOnto727) {
  Scene scene;
  draws = {8, 8, 11};  // oz = 3
  scene.render(100, 50, 15, 15, 15, 25);
  // Area column x is destination column i = x + 3, which takes (i * 721) / 727.
  for (int32_t x : {0, 100, 500, 719}) {
    const int32_t source = (x + 3) * 721 / 727;
    EXPECT_EQ(scene.out.luma(8 + x, 4 + 10),
              scene.input0.luma(8 + source, 4 + (10 + 3) * 289 / 295))
        << x;
  }
}

TEST(Earthquake, NoShakeWhenAllStrengthsAreZeroButThreeDrawsPerField) {
  Scene scene(64, 20);
  randCalls = 0;
  for (int32_t n = 0; n <= 10; ++n) {
    draws = {0, 15, 3};
    scene.render(10, n, 0, 0, 0, 25);
    EXPECT_EQ(scene.out.bytes, scene.shaken({0, 0, 64, 20}).bytes) << n;
  }
  EXPECT_EQ(randCalls, 33);
}

// At t = 0 the swell factor is 0 and at t = 1 the die-away factor is 0 (or
// small enough that 8 times it truncates to 0), for every ramp share.
TEST(Earthquake, FirstAndLastFieldsAreStillWithAnyRamp) {
  Scene scene(32, 8);
  const Picture still = scene.shaken({0, 0, 32, 8});
  for (int32_t ramp = 1; ramp <= 99; ++ramp) {
    for (int32_t n : {0, 100}) {
      draws = {0, 0, 0};
      scene.render(100, n, 15, 15, 15, ramp);
      ASSERT_EQ(scene.out.bytes, still.bytes) << "ramp " << ramp << " field " << n;
    }
  }
}

// Requests outside the contract: with a ramp, fields before the first and
// after the last are still; without one they shake at full strength. No
// request may make the stretch run away or write outside the area.
TEST(Earthquake, FieldsOutsideTheRangeStayBounded) {
  Scene scene(64, 20);
  const Picture still = scene.shaken({0, 0, 64, 20});
  for (int32_t n : {-5, 101, 300, INT_MAX, INT_MIN}) {
    draws = {0, 0, 0};
    scene.render(100, n, 15, 15, 15, 25);
    EXPECT_EQ(scene.out.bytes, still.bytes) << n;
    draws = {0, 0, 8};
    scene.render(100, n, 15, 15, 15, 0);
    EXPECT_EQ(scene.out.bytes, scene.shaken({-8, -8, 56, 12}).bytes) << n;
  }
  Scene wide(64, 20);
  Picture outside = wide.out;
  for (int32_t strength : {INT_MAX, INT_MIN, 1 << 20}) {
    draws = {0, 15, 0};
    wide.render(0, 1, strength, strength, strength, -7);
    wide.render(100, 50, strength, strength, strength, 1000);
  }
  vxtest::refFillArea(&outside.view, wide.area, yuv8Black);
  vxtest::refFillArea(&wide.out.view, wide.area, yuv8Black);
  EXPECT_EQ(wide.out.bytes, outside.bytes);
}

// Whole fields on random pictures of odd and even widths and random areas:
// the black area with input 0 drawn on the rectangle the three draws give.
TEST(Earthquake, RendersLikeTheReferenceOnRandomPicturesAndAreas) {
  std::mt19937 gen(21);
  auto between = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 300; ++round) {
    const int32_t width = between(1, 60), height = between(1, 30);
    Picture input0(width, height), out(width, height);
    input0.fillRandom(static_cast<uint32_t>(round));
    out.fillRandom(static_cast<uint32_t>(round + 1));
    const int32_t left = between(0, width - 1), top = between(0, height - 1);
    out.setArea(left, top, between(1, width - left), between(1, height - top));
    const ImageArea area = out.area();
    const int32_t shake[3] = {between(0, 15), between(0, 15), between(0, 15)};
    int r[3];
    for (int k = 0; k < 3; ++k) r[k] = between(0, 15);
    draws.assign(r, r + 3);
    const int32_t ox = (r[0] - 8) * shake[0] / 15, oy = (r[1] - 8) * shake[1] / 15;
    const int32_t oz = (r[2] - 8) * shake[2] / 15;
    const int32_t W = area.width, H = area.height;
    Picture expected = out;
    vxtest::refFillArea(&expected.view, area, yuv8Black);
    refRect(&input0.view, {0, 0, W, H}, &expected.view,
            {ox - oz, oy - oz, W + ox + oz, H + oy + oz}, area);
    EXPECT_EQ(earthquakeRender(nullptr, 0, 10, 5, &input0.view, &out.view, &area, shake[0],
                               shake[1], shake[2], /*rampPercent=*/0),
              0);
    ASSERT_EQ(out.bytes, expected.bytes) << "round " << round;
  }
}

TEST(EarthquakeStretch, MatchesTheReferenceOnRandomRectanglesAndLines) {
  std::mt19937 gen(5);
  for (int round = 0; round < 300; ++round) {
    std::uniform_int_distribution<int32_t> size(1, 40);
    const int32_t width = size(gen), height = size(gen);
    Picture src(width, height), dst(width, height);
    src.fillRandom(static_cast<uint32_t>(round));
    dst.fillRandom(static_cast<uint32_t>(round + 7));
    std::uniform_int_distribution<int32_t> ax(0, width - 1), ay(0, height - 1);
    const int32_t left = ax(gen), top = ay(gen);
    std::uniform_int_distribution<int32_t> aw(0, width - left), ah(0, height - top);
    dst.setArea(left, top, aw(gen), ah(gen));
    const ImageArea area = dst.area();
    std::uniform_int_distribution<int32_t> c(-60, 60);
    const CornerRect s = {c(gen), c(gen), c(gen), c(gen)};
    CornerRect d = {c(gen), c(gen), c(gen), c(gen)};
    if (round % 2) {
      // Unscaled: the source rectangle moved, copied line by line as runs.
      const int32_t mx = c(gen) % 20, my = c(gen) % 20;
      d = {s.x0 + mx, s.y0 + my, s.x1 + mx, s.y1 + my};
    }
    Picture expected = dst;
    refRect(&src.view, s, &expected.view, d, area);
    Picture lineOnly = dst;
    EXPECT_EQ(earthquakeStretchRect(&src.view, &s, &dst.view, &d, &area), 0);
    ASSERT_EQ(dst.bytes, expected.bytes) << "round " << round;
    // A single line works its columns out without the rectangle's table.
    const int32_t sy = c(gen) % 41, dy = c(gen) % 41;
    Picture lineExpected = lineOnly;
    refLine(&src.view, &lineExpected.view, area, s.x0, sy, s.x1, d.x0, dy, d.x1);
    earthquakeStretchLine(&src.view, &lineOnly.view, &area, s.x0, sy, s.x1, d.x0, dy, d.x1);
    ASSERT_EQ(lineOnly.bytes, lineExpected.bytes) << "line, round " << round;
  }
}

}  // namespace
