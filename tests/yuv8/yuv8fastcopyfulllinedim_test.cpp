// Area copies: the whole area in blocks, compared with one pixel at a time;
// one row or column of the area, pixel by pixel with the linear chroma pairs,
// anything outside the pictures clipped.
#include "yuv8/yuv8fastcopyfulllinedim.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/referenceCopy.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

using vxtest::Picture;

// Columns 3 to 12, rows 1 to 3 of a 20 x 5 picture.
const ImageArea kArea = {3, 1, 10, 3, 13, 4, 3, 7, 1, 1, 10, 2};

ImageArea areaOf(int32_t left, int32_t top, int32_t width, int32_t height) {
  Picture p(1, 1);
  p.field.width = static_cast<int16_t>(left + width);
  p.field.height = static_cast<int16_t>(top + height);
  p.setArea(left, top, width, height);
  return p.area();
}

// Random sizes (odd widths, widths not a multiple of 16, width 1), a
// destination as wide or wider and of any height the area fits in, and random
// areas inside both, often touching an edge: every byte of the destination,
// and the source, as the pixel-by-pixel copy leaves them.
TEST(CopyArea, MatchesPixelByPixelCopyOnRandomPicturesAndAreas) {
  std::mt19937 gen(11);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 2000; ++round) {
    const int32_t w = pick(1, 50), h = pick(1, 12);
    const int32_t dw = pick(0, 1) ? w : w + pick(1, 20), dh = pick(1, 12);
    Picture src(w, h), dst(dw, dh);
    src.fillRandom(static_cast<uint32_t>(2 * round));
    dst.fillRandom(static_cast<uint32_t>(2 * round + 1));
    const int32_t maxW = w, maxH = h < dh ? h : dh;
    const int32_t left = pick(0, 2) ? pick(0, maxW) : 0, top = pick(0, maxH);
    const int32_t width = pick(0, 2) ? pick(0, maxW - left) : maxW - left;
    const ImageArea area = areaOf(left, top, width, pick(0, maxH - top));
    Picture expected = dst;
    const Picture srcBefore = src;
    vxtest::refCopyArea(&src.view, &expected.view, area);
    yuv8CopyArea(&src.view, &dst.view, &area);
    ASSERT_EQ(dst.bytes, expected.bytes)
        << "round " << round << ": " << w << "x" << h << " onto " << dw << "x" << dh << ", area "
        << left << "," << top << " " << width << "x" << area.height;
    ASSERT_EQ(src.bytes, srcBefore.bytes) << "round " << round;
  }
}

TEST(CopyAreaRow, FirstRowOntoItselfCopiesThatRowOnly) {
  Picture src(20, 5), dst(20, 5), expected(20, 5);
  src.fillRandom(1);
  yuv8CopyAreaRow(&src.view, &dst.view, &kArea, 0, 0);
  for (int32_t x = 3; x < 13; ++x) yuv8CopyPixel(&src.view, 20 + x, &expected.view, 20 + x);
  EXPECT_EQ(dst.bytes, expected.bytes);
}

TEST(CopyAreaRow, EachIndexUsesItsOwnWidth) {
  Picture src(24, 5), dst(20, 5), expected(20, 5);
  src.fillRandom(2);
  yuv8CopyAreaRow(&src.view, &dst.view, &kArea, 2, 0);  // row 3 of src onto row 1 of dst
  for (int32_t x = 3; x < 13; ++x) yuv8CopyPixel(&src.view, 3 * 24 + x, &expected.view, 20 + x);
  EXPECT_EQ(dst.bytes, expected.bytes);
}

TEST(CopyAreaColumn, CopiesOverTheAreaRowsWithTheOddColumnsPair) {
  Picture src(20, 5), dst(20, 5);
  src.fillRandom(3);
  yuv8CopyAreaColumn(&src.view, &dst.view, &kArea, 4, 0);  // column 7 onto column 3
  Picture expected(20, 5);
  for (int32_t y = 1; y < 4; ++y) {
    expected.luma(3, y) = src.luma(7, y);
    // Column 3 shares its pair with column 2, left of the area.
    expected.chromaU(y * 20 + 2) = src.chromaU(y * 20 + 7);
    expected.chromaV(y * 20 + 2) = src.chromaV(y * 20 + 7);
  }
  EXPECT_EQ(dst.bytes, expected.bytes);
}

TEST(AreaLineCopies, ClipArgumentsOutsideThePictures) {
  Picture src(20, 5), dst(20, 5);
  src.fillRandom(4);
  yuv8CopyAreaRow(&src.view, &dst.view, &kArea, 4, 0);      // source row 5
  yuv8CopyAreaRow(&src.view, &dst.view, &kArea, 0, -2);     // destination row -1
  yuv8CopyAreaColumn(&src.view, &dst.view, &kArea, 17, 0);  // source column 20
  yuv8CopyAreaColumn(&src.view, &dst.view, &kArea, 0, -4);  // destination column -1
  EXPECT_EQ(dst.bytes, Picture(20, 5).bytes);

  // An area reaching past both pictures keeps only what lies inside.
  const ImageArea wide = {-2, 3, 30, 4, 28, 7, -2, -8, 3, -2, -10, 1};
  Picture small(8, 4);
  yuv8CopyAreaRow(&src.view, &small.view, &wide, 0, 0);
  yuv8CopyAreaColumn(&src.view, &small.view, &wide, 3, 4);
  Picture expected(8, 4);
  for (int32_t x = 0; x < 8; ++x) yuv8CopyPixel(&src.view, 3 * 20 + x, &expected.view, 3 * 8 + x);
  yuv8CopyPixel(&src.view, 3 * 8 + 1, &expected.view, 3 * 8 + 2);
  EXPECT_EQ(small.bytes, expected.bytes);
}

}  // namespace
