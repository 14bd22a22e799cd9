// Area row and column copies: one row or column of the area, pixel by pixel
// with the linear chroma pairs; anything outside the pictures is clipped.
#include "yuv8/yuv8fastcopyfulllinedim.h"

#include <gtest/gtest.h>

#include "tests/support/testPictures.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

using vxtest::Picture;

// Columns 3 to 12, rows 1 to 3 of a 20 x 5 picture.
const ImageArea kArea = {3, 1, 10, 3, 13, 4, 3, 7, 1, 1, 10, 2};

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
  yuv8CopyAreaRow(&src.view, &dst.view, &kArea, 4, 0);    // source row 5
  yuv8CopyAreaRow(&src.view, &dst.view, &kArea, 0, -2);   // destination row -1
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
