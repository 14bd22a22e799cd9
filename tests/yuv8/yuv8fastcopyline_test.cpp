// Run and column copies: per-pixel clipping, the row chroma form and its
// buffer end, direction for overlapping shifts, area clipping, and the
// clipped run within an area against its pixel-by-pixel reference.
#include "yuv8/yuv8fastcopyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/referenceCopy.h"
#include "tests/support/testPictures.h"

namespace {

using vxtest::kSentinel;
using vxtest::Picture;

// Random picture whose luma never equals the sentinel.
Picture randomSource(int32_t width, int32_t height, uint32_t seed) {
  Picture p(width, height);
  p.fillRandom(seed);
  for (int32_t i = 0; i < p.lumaSize(); ++i) {
    if (p.bytes[static_cast<size_t>(i)] == kSentinel) p.bytes[static_cast<size_t>(i)] = 0;
  }
  return p;
}

// Expects dst's luma plane to hold `count` luma bytes of src row sy from
// column sx on at row dy from column dx on, and the sentinel everywhere else.
void expectLuma(const Picture& dst, int32_t dy, int32_t dx, const Picture& src, int32_t sy,
                int32_t sx, int32_t count) {
  std::vector<uint8_t> want(static_cast<size_t>(dst.lumaSize()), kSentinel);
  for (int32_t k = 0; k < count; ++k) {
    want[static_cast<size_t>(dy * dst.view.width + dx + k)] =
        src.bytes[static_cast<size_t>(sy * src.view.width + sx + k)];
  }
  const std::vector<uint8_t> got(dst.bytes.begin(), dst.bytes.begin() + dst.lumaSize());
  EXPECT_EQ(got, want);
}

struct RunCase {
  std::string name;
  int32_t sx0, sy, sx1, dx0, dy;
  int32_t firstDx, firstSx, count;  // the pixels expected to land
};

class RunClipping : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunClipping, EveryDirectionCopiesTheSamePixels) {
  const RunCase& c = GetParam();
  const Picture src = randomSource(32, 4, 1);
  for (auto copy : {yuv8CopyLineForward, yuv8CopyLineBackward, yuv8CopyLine}) {
    Picture dst(32, 4);
    copy(&src.view, &dst.view, c.sx0, c.sy, c.sx1, c.dx0, c.dy);
    expectLuma(dst, c.dy, c.firstDx, src, c.sy, c.firstSx, c.count);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunClipping,
    ::testing::Values(RunCase{"OnePixel", 5, 1, 5, 9, 2, 9, 5, 1},
                      RunCase{"ReversedEndsCopyNothing", 6, 1, 5, 9, 2, 0, 0, 0},
                      RunCase{"SourceRowAbove", 0, -1, 9, 0, 2, 0, 0, 0},
                      RunCase{"SourceRowBelow", 0, 4, 9, 0, 2, 0, 0, 0},
                      RunCase{"DestinationRowAbove", 0, 1, 9, 0, -1, 0, 0, 0},
                      RunCase{"DestinationRowBelow", 0, 1, 9, 0, 4, 0, 0, 0},
                      RunCase{"LeftEdgeOfBoth", -3, 1, 6, -3, 2, 0, 0, 7},
                      RunCase{"PastDestinationRightEdge", 0, 1, 9, 28, 2, 28, 0, 4},
                      RunCase{"PastSourceRightEdge", 28, 1, 35, 0, 2, 0, 28, 4},
                      RunCase{"SourceLeftOfPicture", -2, 3, 2, 10, 0, 12, 0, 3}),
    [](const ::testing::TestParamInfo<RunCase>& p) { return p.param.name; });

TEST(RowChromaForm, MatchesTheLinearFormOnWidth720) {
  Picture src(720, 3);
  src.fillRandom(1);
  Picture byRun(720, 3), byPixel(720, 3);
  yuv8CopyLineForward(&src.view, &byRun.view, 0, 1, 719, 0, 2);
  for (int32_t x = 0; x < 720; ++x) yuv8CopyPixel(&src.view, 720 + x, &byPixel.view, 1440 + x);
  EXPECT_EQ(byRun.bytes, byPixel.bytes);
}

TEST(RowChromaForm, FindsThePairFromTheRowOnWidth100) {
  Picture src(100, 3), dst(100, 3);
  src.fillRandom(2);
  const size_t wh = 300;
  ASSERT_NE(src.bytes[wh + 101], kSentinel);
  ASSERT_NE(src.bytes[wh + 109], kSentinel);
  // Pixel (3, 1): row form U at w*h + 100 + 0 + 1, linear form at w*h + 99.
  yuv8CopyLineForward(&src.view, &dst.view, 3, 1, 3, 3, 1);
  Picture expected(100, 3);
  expected.luma(3, 1) = src.luma(3, 1);
  expected.bytes[wh + 101] = src.bytes[wh + 101];
  expected.bytes[wh + 109] = src.bytes[wh + 109];
  EXPECT_EQ(dst.bytes, expected.bytes);
  EXPECT_EQ(src.chromaOffset(103), wh + 99);
}

// On width 100 the row form of the last row's pixels 96 to 99 puts V at
// 2*w*h + 4 and 2*w*h + 5, past the 604-byte buffer of a 100 x 3 picture.
// Pictures sit in larger blocks so that a stray access shows in any build.
struct GuardedPicture {
  std::vector<uint8_t> block;
  ImageView view;
  GuardedPicture(int32_t width, int32_t height, uint8_t fill)
      : block(static_cast<size_t>(yuv8FieldSize(width, height)) + 64, fill),
        view{block.data(), width, height} {}
  size_t size() const { return static_cast<size_t>(yuv8FieldSize(view.width, view.height)); }
};

TEST(RowChromaForm, NeverReachesPastTheSourceBuffer) {
  GuardedPicture src(100, 3, 0x11), dst(100, 4, kSentinel);
  for (size_t i = 0; i < src.size(); ++i) src.block[i] = static_cast<uint8_t>(i * 7 + 3);
  yuv8CopyLineForward(&src.view, &dst.view, 0, 2, 99, 0, 2);
  // dst's row-form V of pixels 96..99 on row 2 lies inside its buffer; the
  // source bytes are not there to read, so it keeps its old value.
  const size_t dstV96 = 400 + 200 + 96 + 8;
  EXPECT_EQ(dst.block[dstV96], kSentinel);
  EXPECT_EQ(dst.block[dstV96 + 1], kSentinel);
  // U of the same pixels lies inside both buffers (in src's rounding bytes).
  EXPECT_EQ(dst.block[dstV96 - 8], src.block[596]);
  EXPECT_EQ(dst.block[dstV96 - 7], src.block[597]);
  EXPECT_EQ(dst.block[400 + 200 + 88 + 7], src.block[300 + 200 + 88 + 7]);  // V of pixel 94
}

TEST(RowChromaForm, NeverWritesPastTheDestinationBuffer) {
  const uint8_t guard = 0x5A;
  GuardedPicture src(100, 4, 0x33), dst(100, 3, guard);
  const ImageArea lastRows = {0, 1, 100, 2, 100, 3, 0, 0, 1, 0, 0, 1};
  yuv8CopyLineForward(&src.view, &dst.view, 0, 3, 99, 0, 2);
  yuv8CopyLineInArea(&src.view, &dst.view, &lastRows, 0, 1, 99, 0, 1);
  yuv8CopyColumn(&src.view, &dst.view, 99, 0, 3, 99, 0);
  for (size_t i = dst.size(); i < dst.block.size(); ++i) ASSERT_EQ(dst.block[i], guard) << i;
  // The last in-buffer bytes were written: U of pixels 96..99 of the last row.
  EXPECT_EQ(dst.block[596], 0x33);
  EXPECT_EQ(dst.block[597], 0x33);
}

// Copying a run within one row must give what a copy from an untouched
// duplicate gives: no pixel read after the run overwrote it.
struct ShiftCase {
  std::string name;
  int32_t sx0, sx1, dx0;
};

class OverlappingShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(OverlappingShift, ReadsEveryPixelBeforeOverwritingIt) {
  const ShiftCase& c = GetParam();
  Picture inPlace(40, 3);
  inPlace.fillRandom(3);
  const Picture original = inPlace;
  Picture fromCopy = inPlace;
  yuv8CopyLine(&inPlace.view, &inPlace.view, c.sx0, 1, c.sx1, c.dx0, 1);
  yuv8CopyLine(&original.view, &fromCopy.view, c.sx0, 1, c.sx1, c.dx0, 1);
  EXPECT_EQ(inPlace.bytes, fromCopy.bytes);
  // The opposite direction repeats pixels, so the comparison above can fail.
  Picture wrongWay = original;
  auto opposite = c.sx0 < c.dx0 ? yuv8CopyLineForward : yuv8CopyLineBackward;
  opposite(&wrongWay.view, &wrongWay.view, c.sx0, 1, c.sx1, c.dx0, 1);
  EXPECT_NE(wrongWay.bytes, fromCopy.bytes);
}

INSTANTIATE_TEST_SUITE_P(Lines, OverlappingShift,
                         ::testing::Values(ShiftCase{"RightByTwo", 0, 9, 2},
                                           ShiftCase{"LeftByTwo", 2, 11, 0},
                                           ShiftCase{"RightByOne", 5, 20, 6},
                                           ShiftCase{"LeftByThree", 8, 30, 5}),
                         [](const ::testing::TestParamInfo<ShiftCase>& p) { return p.param.name; });

TEST(CopyLineRelative, TranslatesByTheAreaOriginAndPicksTheDirection) {
  Picture inPlace(64, 4);
  inPlace.fillRandom(4);
  const Picture original = inPlace;
  Picture expected = inPlace;
  const ImageArea area = {8, 1, 40, 2, 48, 3, 8, 16, 1, 1, 24, 2};
  yuv8CopyLineRelative(&inPlace.view, &inPlace.view, &area, 0, 1, 9, 2, 1);
  yuv8CopyLine(&original.view, &expected.view, 8, 2, 17, 10, 2);
  EXPECT_EQ(inPlace.bytes, expected.bytes);
}

class InAreaAgainstRelative : public ::testing::Test {
 protected:
  // Columns 8 to 711, rows 1 and 2 of a 720 x 4 picture.
  const ImageArea area = {8, 1, 704, 2, 712, 3, 8, 8, 1, 1, 16, 2};
  const Picture src = randomSource(720, 4, 6);
  Picture inArea{720, 4}, relative{720, 4};
  void run(int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy) {
    yuv8CopyLineInArea(&src.view, &inArea.view, &area, sx0, sy, sx1, dx0, dy);
    yuv8CopyLineRelative(&src.view, &relative.view, &area, sx0, sy, sx1, dx0, dy);
  }
};

TEST_F(InAreaAgainstRelative, OnlyInAreaSkipsColumnsLeftOfTheArea) {
  run(-4, 0, 5, -4, 1);  // absolute columns 4 to 13, row 1 to row 2
  expectLuma(relative, 2, 4, src, 1, 4, 10);
  expectLuma(inArea, 2, 8, src, 1, 8, 6);
}

TEST_F(InAreaAgainstRelative, OnlyInAreaSkipsColumnsRightOfTheArea) {
  run(700, 0, 709, 700, 0);  // absolute columns 708 to 717, row 1 to row 1
  expectLuma(relative, 1, 708, src, 1, 708, 10);
  expectLuma(inArea, 1, 708, src, 1, 708, 4);
}

TEST_F(InAreaAgainstRelative, OnlyInAreaDropsARowOutsideTheArea) {
  run(0, 0, 9, 0, -1);  // destination row 0: inside the picture, above the area
  expectLuma(relative, 0, 8, src, 1, 8, 10);
  expectLuma(inArea, 0, 0, src, 1, 0, 0);
}

TEST_F(InAreaAgainstRelative, AgreeInsideTheArea) {
  run(100, 1, 300, 37, 0);
  EXPECT_EQ(inArea.bytes, relative.bytes);
  expectLuma(inArea, 1, 45, src, 2, 108, 201);
}

// Luma in one block and each destination pair from its last pixel, against
// the reference: random sizes (width 1, odd, not a multiple of 16, wide
// enough for runs of whole chroma groups, the last rows whose row-form
// chroma reaches past the buffer), areas touching any edge, runs starting
// and ending outside the area, rows outside it.
TEST(CopyLineInArea, MatchesThePixelByPixelRunOnRandomPicturesAndRuns) {
  std::mt19937 gen(31);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 3000; ++round) {
    const int32_t w = pick(0, 3) ? pick(1, 50) : pick(51, 300), h = pick(1, 8);
    Picture src(w, h), dst(pick(0, 1) ? w : w + pick(1, 9), pick(0, 1) ? h : h + pick(1, 3));
    src.fillRandom(static_cast<uint32_t>(2 * round));
    dst.fillRandom(static_cast<uint32_t>(2 * round + 1));
    const int32_t x = pick(0, 2) ? pick(0, w - 1) : 0, y = pick(0, h - 1);
    dst.setArea(x, y, pick(0, 2) ? pick(1, w - x) : w - x, pick(0, 2) ? pick(1, h - y) : h - y);
    const ImageArea area = dst.area();
    const int32_t sx0 = pick(-5, area.width), sx1 = sx0 + pick(-1, area.width + 4);
    const int32_t dx0 = pick(-5, area.width + 1);
    const int32_t sy = pick(-1, area.height), dy = pick(-1, area.height);
    Picture expected = dst;
    const Picture srcBefore = src;
    vxtest::refCopyLineInArea(&src.view, &expected.view, area, sx0, sy, sx1, dx0, dy);
    yuv8CopyLineInArea(&src.view, &dst.view, &area, sx0, sy, sx1, dx0, dy);
    ASSERT_EQ(dst.bytes, expected.bytes)
        << "round " << round << ": " << w << "x" << h << " onto " << dst.view.width << "x"
        << dst.view.height << ", area " << x << "," << y << " " << area.width << "x" << area.height
        << ", run " << sx0 << ".." << sx1 << " row " << sy << " onto " << dx0 << " row " << dy;
    ASSERT_EQ(src.bytes, srcBefore.bytes);
  }
}

// Linear runs between pictures of different sizes, at every shift between
// the source and destination pairs, odd and even ends, runs of whole chroma
// groups and runs reaching the last pixel of either picture: the bytes of
// one pixel copy after another.
TEST(CopyPixelRun, MatchesOnePixelCopyAfterAnotherOnRandomRuns) {
  std::mt19937 gen(43);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 2000; ++round) {
    Picture src(pick(1, 80), pick(1, 6)), dst(pick(1, 80), pick(1, 6));
    src.fillRandom(static_cast<uint32_t>(2 * round));
    dst.fillRandom(static_cast<uint32_t>(2 * round + 1));
    const int32_t srcPixels = src.lumaSize(), dstPixels = dst.lumaSize();
    const int32_t count = pick(1, std::min(srcPixels, dstPixels));
    const int32_t si = pick(0, 3) ? pick(0, srcPixels - count) : srcPixels - count;
    const int32_t di = pick(0, 3) ? pick(0, dstPixels - count) : dstPixels - count;
    Picture expected = dst;
    for (int32_t k = 0; k < count; ++k) yuv8CopyPixel(&src.view, si + k, &expected.view, di + k);
    yuv8CopyPixelRun(&src.view, si, &dst.view, di, count);
    ASSERT_EQ(dst.bytes, expected.bytes)
        << "round " << round << ": " << count << " pixels from " << si << " onto " << di;
  }
}

TEST(CopyColumn, ClipsRowsPerPixelAndWholeColumns) {
  const Picture src = randomSource(32, 4, 2);
  Picture dst(32, 4);
  yuv8CopyColumn(&src.view, &dst.view, 5, -1, 2, 7, 1);  // rows -1..2 onto rows 1..4
  std::vector<uint8_t> column;
  for (int32_t y = 0; y < 4; ++y) column.push_back(dst.luma(7, y));
  EXPECT_EQ(column, (std::vector<uint8_t>{kSentinel, kSentinel, src.bytes[5], src.bytes[32 + 5]}));
  EXPECT_EQ(dst.chromaU(2 * 32 + 7), src.bytes[src.chromaOffset(5)]);
  const Picture before = dst;
  yuv8CopyColumn(&src.view, &dst.view, 32, 0, 3, 0, 0);  // source column = width
  yuv8CopyColumn(&src.view, &dst.view, 0, 0, 3, -1, 0);
  yuv8CopyColumn(&src.view, &dst.view, 0, 3, 0, 0, 0);  // reversed ends
  EXPECT_EQ(dst.bytes, before.bytes);
}

TEST(CopyPixelRelative, OffsetsBothIndexesByTheOrigin) {
  Picture src(32, 4), dst(16, 4), expected(16, 4);
  src.fillRandom(5);
  const int32_t origin[2] = {3, 2};
  yuv8CopyPixelRelative(&src.view, 5, &dst.view, -1, origin);
  yuv8CopyPixel(&src.view, 2 * 32 + 3 + 5, &expected.view, 2 * 16 + 3 - 1);
  EXPECT_EQ(dst.bytes, expected.bytes);
}

}  // namespace
