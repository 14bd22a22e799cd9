// Rectangle stretch: column and row mappings, mirroring, clipping against the
// pictures, refusals, the area variants, and byte-for-byte agreement with the
// plain reference on random pictures and rectangles.
#include "yuv8/yuv8Area.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/caseName.h"
#include "tests/support/referenceStretch.h"
#include "tests/support/stretchTables.h"
#include "tests/support/testPictures.h"

namespace {

using vxtest::caseName;
using vxtest::Picture;
// A picture whose luma at (x, y) is x + 10 * y (unique for small pictures).
Picture numbered(int32_t width, int32_t height) {
  // Luma is stored as uint8_t, so (3, 2) holds 23; chroma keeps the Picture's default fill.
  Picture p(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.luma(x, y) = static_cast<uint8_t>(x + 10 * y);
  return p;
}

// Corner rectangles are inclusive, (x0, y0) to (x1, y1), so {0, 0, 9, 0} is ten columns of row 0;
// x0 > x1 mirrors the columns.
struct MappingCase {
  const char* name;
  CornerRect src;
  CornerRect dst;
  std::vector<int32_t> sourceColumns;  // per destination column 0, 1, ...
};

class StretchMapping : public ::testing::TestWithParam<MappingCase> {};

// The source row is numbered, so each destination luma names the source column it came from; an
// accepted stretch returns 0, and columns past the listed ones must keep the sentinel, showing
// nothing is written beyond the destination rectangle.
TEST_P(StretchMapping, DestinationColumnsTakeTheseSourceColumns) {
  const auto tables = vxtest::newStretchTables();
  const MappingCase& c = GetParam();
  Picture src = numbered(24, 1), dst(24, 1);
  EXPECT_EQ(yuv8StretchRect(tables.get(), &src.view, &c.src, &dst.view, &c.dst), 0);
  for (size_t k = 0; k < c.sourceColumns.size(); ++k) {
    EXPECT_EQ(dst.luma(static_cast<int32_t>(k), 0), c.sourceColumns[k]) << "column " << k;
  }
  for (int32_t k = static_cast<int32_t>(c.sourceColumns.size()); k < 24; ++k) {
    EXPECT_EQ(dst.luma(k, 0), vxtest::kSentinel) << "column " << k;
  }
}

// TenOntoFive gives column k source 2k, TenOntoTwenty gives k / 2 so each column is doubled,
// Mirrored reverses 9..0, and SameSize shifts columns 3..8 to 0..5 unscaled.
INSTANTIATE_TEST_SUITE_P(
    Columns, StretchMapping,
    ::testing::Values(
        MappingCase{"TenOntoFive", {0, 0, 9, 0}, {0, 0, 4, 0}, {0, 2, 4, 6, 8}},
        MappingCase{"TenOntoTwenty", {0, 0, 9, 0}, {0, 0, 19, 0}, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4,
                                                                   5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
        MappingCase{"Mirrored", {9, 0, 0, 0}, {0, 0, 9, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        MappingCase{"SameSize", {3, 0, 8, 0}, {0, 0, 5, 0}, {3, 4, 5, 6, 7, 8}}),
    caseName<MappingCase>);

// d.y0 = 19 > d.y1 = 0 flips the rows: destination row 19 - j takes source row j / 2, whose
// column-0 luma is 10 * (j / 2); e.g. j = 5 puts source row 2, luma 20, at row 14.
TEST(Stretch, RowsMapLikeColumns) {
  const auto tables = vxtest::newStretchTables();
  Picture src = numbered(4, 10), dst(4, 20);
  const CornerRect s = {0, 0, 0, 9}, d = {0, 19, 0, 0};  // ten rows onto twenty, flipped
  yuv8StretchRect(tables.get(), &src.view, &s, &dst.view, &d);
  for (int32_t j = 0; j < 20; ++j) EXPECT_EQ(dst.luma(0, 19 - j), 10 * (j / 2)) << "row " << j;
}

// A one-pixel stretch from (5, 1) to (2, 0): the destination pair 2/3 takes both U and V from the
// source pair of pixels 4/5 of row 1, linear 20/21.
TEST(Stretch, CarriesChromaPairs) {
  const auto tables = vxtest::newStretchTables();
  Picture src(16, 2), dst(16, 2);
  src.fillRandom(3);
  const CornerRect s = {5, 1, 5, 1}, d = {2, 0, 2, 0};
  yuv8StretchRect(tables.get(), &src.view, &s, &dst.view, &d);
  EXPECT_EQ(dst.luma(2, 0), src.luma(5, 1));
  EXPECT_EQ(dst.chromaU(2), src.chromaU(16 + 5));
  EXPECT_EQ(dst.chromaV(3), src.chromaV(16 + 4));  // pixel 3 shares pixel 2's pair
}

// Destination columns or rows outside the picture are dropped while the rest keep their mapping.
TEST(Stretch, ClipsColumnsAndRowsPastThePictureEdges) {
  const auto tables = vxtest::newStretchTables();
  Picture src = numbered(20, 4);
  {
    Picture dst(20, 4);  // right edge: columns 15..19 copied, 20..24 skipped
    const CornerRect s = {0, 0, 9, 0}, d = {15, 0, 24, 0};
    yuv8StretchRect(tables.get(), &src.view, &s, &dst.view, &d);
    // Destination 15..24 maps source 0..9 one to one, so visible column x takes source column x -
    // 15.
    for (int32_t x = 0; x < 20; ++x)
      EXPECT_EQ(dst.luma(x, 0), x >= 15 ? x - 15 : vxtest::kSentinel) << x;
  }
  {
    Picture dst(20, 4);  // left edge, mirrored: columns 2, 1, 0 take source 0, 1, 2
    // d.x0 = 2 > d.x1 = -7 mirrors ten columns, of which only 2, 1 and 0 lie in the picture.
    const CornerRect s = {0, 0, 9, 0}, d = {2, 0, -7, 0};
    yuv8StretchRect(tables.get(), &src.view, &s, &dst.view, &d);
    EXPECT_EQ(dst.luma(2, 0), 0);
    EXPECT_EQ(dst.luma(1, 0), 1);
    EXPECT_EQ(dst.luma(0, 0), 2);
    EXPECT_EQ(dst.luma(3, 0), vxtest::kSentinel);
  }
  {
    Picture dst(20, 4);  // rows 2 and 3 copied, rows 4..7 below the picture skipped
    // Six source rows onto six destination rows 2..7: row 2 gets source row 0 (luma 0), row 3 gets
    // row 1 (luma 10).
    const CornerRect s = {0, 0, 0, 5}, d = {0, 2, 0, 7};
    yuv8StretchRect(tables.get(), &src.view, &s, &dst.view, &d);
    EXPECT_EQ(dst.luma(0, 2), 0);
    EXPECT_EQ(dst.luma(0, 3), 10);
    EXPECT_EQ(dst.luma(0, 1), vxtest::kSentinel);
  }
}

// A rectangle pair the stretch must refuse as a whole, leaving the destination unchanged.
struct RefusalCase {
  const char* name;
  CornerRect src;
  CornerRect dst;
};

class StretchRefusal : public ::testing::TestWithParam<RefusalCase> {};

// dst keeps its default fill while src is random, so any written byte differs from before.
TEST_P(StretchRefusal, CopiesNothing) {
  const auto tables = vxtest::newStretchTables();
  Picture src(20, 6), dst(20, 6);
  src.fillRandom(7);
  const Picture before = dst;
  yuv8StretchRect(tables.get(), &src.view, &GetParam().src, &dst.view, &GetParam().dst);
  EXPECT_EQ(dst.bytes, before.bytes);
}

// A start corner outside either picture is refused even when the rest would overlap, e.g. x0 = 20
// in a 20-wide source; so is a destination spanning 4096 columns either way, 0..4095 or 4..-4091.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchRefusal,
    ::testing::Values(RefusalCase{"SourceStartLeftOfPicture", {-1, 0, 5, 0}, {0, 0, 5, 0}},
                      RefusalCase{"SourceStartRightOfPicture", {20, 0, 5, 0}, {0, 0, 5, 0}},
                      RefusalCase{"DestinationStartLeftOfPicture", {0, 0, 5, 0}, {-1, 0, 5, 0}},
                      RefusalCase{"SourceStartRowAbove", {0, -1, 5, 3}, {0, 0, 5, 3}},
                      RefusalCase{"DestinationStartRowBelow", {0, 0, 5, 3}, {0, 6, 5, 0}},
                      RefusalCase{"DestinationOf4096Columns", {0, 0, 5, 3}, {0, 0, 4095, 3}},
                      RefusalCase{"MirroredDestinationOf4096", {0, 0, 5, 3}, {4, 0, -4091, 3}}),
    caseName<RefusalCase>);

// 4095 columns (0..4094) are still accepted: source column 0 is stretched across them, so all 20
// visible columns get luma 0.
TEST(Stretch, DestinationOf4095ColumnsIsDrawnClipped) {
  const auto tables = vxtest::newStretchTables();
  Picture src = numbered(20, 1), dst(20, 1);
  const CornerRect s = {0, 0, 0, 0}, d = {0, 0, 4094, 0};
  yuv8StretchRect(tables.get(), &src.view, &s, &dst.view, &d);
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(dst.luma(x, 0), 0) << x;
}

// Both rectangles are area-relative; only the destination start column is tested against the area,
// so x0 = -1 and x0 = 8, the area's width, are refused, while a start inside may run past the
// right edge.
TEST(StretchInArea, HoldsOnlyTheStartColumnToTheArea) {
  const auto tables = vxtest::newStretchTables();
  Picture src = numbered(24, 8);
  Picture pic(24, 8);
  pic.setArea(8, 2, 8, 4);  // columns 8..15, rows 2..5
  const ImageArea area = pic.area();
  const CornerRect s = {0, 0, 3, 0};
  {
    Picture dst = pic;  // start column left of the area
    const CornerRect d = {-1, 0, 5, 0};
    yuv8StretchRectInArea(tables.get(), &src.view, &s, &dst.view, &d, &area);
    EXPECT_EQ(dst.bytes, pic.bytes);
  }
  {
    Picture dst = pic;  // start column on the area's right edge
    const CornerRect d = {8, 0, 9, 0};
    yuv8StretchRectInArea(tables.get(), &src.view, &s, &dst.view, &d, &area);
    EXPECT_EQ(dst.bytes, pic.bytes);
  }
  {
    Picture dst = pic;  // starts inside, ends beyond: drawn beyond the area
    const CornerRect d = {6, 5, 9, 5};
    yuv8StretchRectInArea(tables.get(), &src.view, &s, &dst.view, &d, &area);
    // With the area's (8, 2) added, source columns 8..11 of row 2 (luma 28..31) land at columns
    // 14..17 of row 7, the last two beyond the area's column 15.
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(dst.luma(14 + k, 7), 8 + 20 + k) << k;
  }
}

// The in-place variant adds the area's left and top, (8, 4), to both rectangles, so {0, 0, 9, 9}
// becomes {8, 4, 17, 13}; it does so even when refusing, as refusedD.x0 = -3 becomes 5.
TEST(StretchInArea, InPlaceLeavesBothRectanglesInPictureCoordinates) {
  const auto tables = vxtest::newStretchTables();
  Picture src(40, 20), dst(40, 20);
  src.fillRandom(2);
  dst.setArea(8, 4, 20, 12);
  const ImageArea area = dst.area();
  CornerRect s = {0, 0, 9, 9}, d = {0, 0, 9, 9};
  yuv8StretchRectInAreaInPlace(tables.get(), &src.view, &s, &dst.view, &d, &area);
  for (const CornerRect& r : {s, d}) {
    EXPECT_EQ(r.x0, 8);
    EXPECT_EQ(r.y0, 4);
    EXPECT_EQ(r.x1, 17);
    EXPECT_EQ(r.y1, 13);
  }
  EXPECT_EQ(dst.luma(8, 4), src.luma(8, 4));
  CornerRect refusedS = {0, 0, 9, 9}, refusedD = {-3, 1, 9, 9};
  const Picture before = dst;
  yuv8StretchRectInAreaInPlace(tables.get(), &src.view, &refusedS, &dst.view, &refusedD, &area);
  EXPECT_EQ(dst.bytes, before.bytes);
  EXPECT_EQ(refusedD.x0, 5);
  EXPECT_EQ(refusedD.y0, 5);
  EXPECT_EQ(refusedS.x1, 17);
}

// Corners reach half a picture past each edge in any order, so rectangles can start or end outside
// and be mirrored either way.
CornerRect randomRect(std::mt19937& gen, int32_t width, int32_t height) {
  std::uniform_int_distribution<int32_t> x(-width / 2, width + width / 2);
  std::uniform_int_distribution<int32_t> y(-height / 2, height + height / 2);
  return {x(gen), y(gen), x(gen), y(gen)};
}

// Gives the picture a random area inside it, possibly empty, and returns it.
ImageArea setRandomArea(std::mt19937& gen, Picture* picture) {
  // left and top may equal the picture's size and width or height may be 0, so empty areas and
  // areas on the far edges both occur.
  std::uniform_int_distribution<int32_t> ax(0, picture->view.width), ay(0, picture->view.height);
  const int32_t left = ax(gen), top = ay(gen);
  std::uniform_int_distribution<int32_t> aw(0, picture->view.width - left);
  std::uniform_int_distribution<int32_t> ah(0, picture->view.height - top);
  picture->setArea(left, top, aw(gen), ah(gen));
  return picture->area();
}

// Random pictures of odd and even sizes, the same picture as source and
// destination in some rounds, rectangles reaching past every edge.
TEST(StretchAgainstReference, EveryByteOnRandomPicturesAndRectangles) {
  // Each round compares every destination byte with the reference and, when the pictures differ,
  // checks the source was not written.
  const auto tables = vxtest::newStretchTables();
  std::mt19937 gen(11);
  std::uniform_int_distribution<int32_t> size(1, 37);
  for (int round = 0; round < 400; ++round) {
    Picture src(size(gen), size(gen));
    src.fillRandom(static_cast<uint32_t>(round));
    // Every fifth round uses one picture as both source and destination: the stretch reads and
    // writes dst, the reference reads and writes expected, so overlapping copies are compared
    // alike.
    const bool same = round % 5 == 0;
    Picture dst = same ? src : Picture(size(gen), size(gen));
    if (!same) dst.fillRandom(static_cast<uint32_t>(round + 1000));
    Picture expected = dst;
    Picture srcCopy = src;
    const CornerRect s = randomRect(gen, src.view.width, src.view.height);
    CornerRect d = randomRect(gen, dst.view.width, dst.view.height);
    // Only rounds with round % 3 == 1 give the destination the source's column span, and the odd
    // ones among them its row span too.
    if (round % 3 == 1) {
      // Unscaled columns (rows scaled or not): each row a shifted run.
      d.x1 = d.x0 + (s.x1 - s.x0);
      if (round % 2) d.y1 = d.y0 + (s.y1 - s.y0);
    }
    const ImageView* from = same ? &dst.view : &src.view;
    const ImageView* refFrom = same ? &expected.view : &srcCopy.view;
    // Even rounds use the plain stretch, odd rounds the area variant with a fresh random area of
    // dst.
    if (round % 2 == 0) {
      yuv8StretchRect(tables.get(), from, &s, &dst.view, &d);
      vxtest::refStretchRect(refFrom, s, &expected.view, d);
    } else {
      const ImageArea area = setRandomArea(gen, &dst);
      yuv8StretchRectInArea(tables.get(), from, &s, &dst.view, &d, &area);
      vxtest::refStretchRectInArea(refFrom, s, &expected.view, d, area);
    }
    ASSERT_EQ(dst.bytes, expected.bytes) << "round " << round;
    if (!same) {
      ASSERT_EQ(src.bytes, srcCopy.bytes) << "source written in round " << round;
    }
  }
}

// The cover is exactly the set of pixels whose luma the stretch writes: a
// source of non-zero luma drawn onto zero luma marks them.
TEST(StretchInArea, CoverIsTheRectangleOfWrittenPixels) {
  // Source luma is forced odd, hence non-zero, and dst starts all zero, so a non-zero destination
  // luma marks exactly a written pixel; the cover call's rectangle must match those pixels, or it
  // must return 0 when none are written.
  const auto tables = vxtest::newStretchTables();
  std::mt19937 gen(23);
  std::uniform_int_distribution<int32_t> size(1, 37);
  int covers = 0;
  for (int round = 0; round < 400; ++round) {
    Picture src(size(gen), size(gen)), dst(size(gen), size(gen), /*fill=*/0);
    src.fillRandom(static_cast<uint32_t>(round));
    for (int32_t i = 0; i < src.lumaSize(); ++i) src.bytes[static_cast<size_t>(i)] |= 1;
    const ImageArea area = setRandomArea(gen, &dst);
    const int32_t left = area.left, top = area.top;
    CornerRect s = randomRect(gen, src.view.width, src.view.height);
    CornerRect d = randomRect(gen, dst.view.width, dst.view.height);
    // Most rounds start both rectangles where the stretch accepts them.
    const int32_t lastSourceStart = src.view.width - area.rightMargin - left - 1;
    // Every fourth round, an empty area or no valid source start keeps the random starts, which
    // the stretch may refuse.
    if (round % 4 != 0 && area.width > 0 && lastSourceStart >= 0) {
      s.x0 = std::uniform_int_distribution<int32_t>(0, lastSourceStart)(gen);
      s.y0 = std::uniform_int_distribution<int32_t>(-top, src.view.height - top - 1)(gen);
      d.x0 = std::uniform_int_distribution<int32_t>(0, area.width - 1)(gen);
      d.y0 = std::uniform_int_distribution<int32_t>(-top, dst.view.height - top - 1)(gen);
    }
    // covered starts as an empty rectangle and is read only when the cover call returns non-zero.
    CornerRect covered = {0, 0, -1, -1};
    const bool any = yuv8StretchRectInAreaCover(&src.view, &s, &dst.view, &d, &area, &covered) != 0;
    yuv8StretchRectInArea(tables.get(), &src.view, &s, &dst.view, &d, &area);
    covers += any;
    for (int32_t y = 0; y < dst.view.height; ++y) {
      for (int32_t x = 0; x < dst.view.width; ++x) {
        const bool inside =
            any && x >= covered.x0 && x <= covered.x1 && y >= covered.y0 && y <= covered.y1;
        ASSERT_EQ(dst.luma(x, y) != 0, inside) << "round " << round << " at " << x << ", " << y;
      }
    }
  }
  // At least 100 of the 400 rounds must write something, so empty covers alone cannot pass the
  // test.
  EXPECT_GT(covers, 100);
}

// Arguments after the pictures are source x0, row, x1, then destination x0, row, x1; a refused
// setup must zero both index tables even after a good one filled them.
TEST(StretchRow, RefusedSetupLeavesNothingToCopy) {
  const auto tables = vxtest::newStretchTables();
  Picture src(8, 2), dst(8, 2);
  src.fillRandom(5);
  const Picture before = dst;
  // A good row first, so that the refusal has tables to clear.
  yuv8StretchPrepare(tables.get(), &src.view, &dst.view, 0, 1, 7, 0, 1, 7);
  yuv8StretchPrepare(tables.get(), &src.view, &dst.view, 0, 2, 7, 0, 0, 7);  // no source row 2
  for (int32_t k = 0; k < 4096; ++k) {
    ASSERT_EQ(tables->yuv8StretchSrcIndex[k], 0);
    ASSERT_EQ(tables->yuv8StretchDstIndex[k], 0);
  }
  // Source row -1 is refused, so the row copy must write nothing.
  yuv8StretchRow(tables.get(), &src.view, &dst.view, 0, -1, 7, 0, 0, 7);
  EXPECT_EQ(dst.bytes, before.bytes);
}

// A setup leaves 0 in every entry it does not fill, whatever came before.
TEST(StretchRow, NarrowerSetupLeavesZeroBeyondItsColumns) {
  // Source 0..39 onto destination 39..0 fills entries 0..39; the narrower setup after it, source
  // 0..9 onto destination 5..9, fills only entries 0..4.
  const auto tables = vxtest::newStretchTables();
  Picture src(40, 2), dst(40, 2);
  yuv8StretchPrepare(tables.get(), &src.view, &dst.view, 0, 1, 39, 39, 1, 0);
  yuv8StretchPrepare(tables.get(), &src.view, &dst.view, 0, 1, 9, 5, 1, 9);
  for (int32_t k = 5; k < 4096; ++k) {
    ASSERT_EQ(tables->yuv8StretchSrcIndex[k], 0) << k;
    ASSERT_EQ(tables->yuv8StretchDstIndex[k], 0) << k;
  }
  // Entry 4 is destination column 9 of row 1: 40 * 1 + 9.
  EXPECT_EQ(tables->yuv8StretchDstIndex[4], 40 + 9);
}

// Entries hold linear indexes y * width + x: entry 0 is destination 2 * 6 + 4 and source 8 + 7;
// destination columns 6 and 7 lie outside the 6-wide picture, so entries 2 and 3 hold -1 and entry
// 3's source index is 0.
TEST(StretchRow, TablesHoldLinearIndexesOrMinusOne) {
  const auto tables = vxtest::newStretchTables();
  Picture src(8, 3), dst(6, 3);
  yuv8StretchPrepare(tables.get(), &src.view, &dst.view, 7, 1, 4, 4, 2,
                     7);  // columns 6, 7 are outside dst
  EXPECT_EQ(tables->yuv8StretchDstIndex[0], 2 * 6 + 4);
  EXPECT_EQ(tables->yuv8StretchSrcIndex[0], 8 + 7);
  EXPECT_EQ(tables->yuv8StretchDstIndex[1], 2 * 6 + 5);
  EXPECT_EQ(tables->yuv8StretchSrcIndex[1], 8 + 6);
  EXPECT_EQ(tables->yuv8StretchDstIndex[2], -1);
  EXPECT_EQ(tables->yuv8StretchDstIndex[3], -1);
  EXPECT_EQ(tables->yuv8StretchSrcIndex[3], 0);
}

// Each caller's tables hold its own row: a setup in one set leaves the
// other's row to copy.
TEST(StretchRow, TablesOfDifferentCallersDoNotMeet) {
  // Each set is prepared for a different row; copying with the first writes row 0 from its own
  // entries (luma x), and the second set's row 1 stays at the sentinel.
  const auto first = vxtest::newStretchTables(), second = vxtest::newStretchTables();
  Picture src = numbered(8, 2), dst(8, 2);
  yuv8StretchPrepare(first.get(), &src.view, &dst.view, 0, 0, 7, 0, 0, 7);
  yuv8StretchPrepare(second.get(), &src.view, &dst.view, 7, 1, 0, 0, 1, 7);
  yuv8StretchRow(first.get(), &src.view, &dst.view, 0, 0, 7, 0, 0, 7);
  for (int32_t x = 0; x < 8; ++x) {
    EXPECT_EQ(dst.luma(x, 0), x) << x;
    EXPECT_EQ(dst.luma(x, 1), vxtest::kSentinel) << x;
  }
}

}  // namespace
