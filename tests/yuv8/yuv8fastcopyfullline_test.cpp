// Whole-picture, full-row and full-column copies, and their clipping.
#include "yuv8/yuv8fastcopyfullline.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/testPictures.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

using vxtest::kSentinel;
using vxtest::Picture;

TEST(CopyImage, CopiesLumaChromaAndRoundingBytes) {
  Picture src(720, 288);
  src.fillRandom(1);
  Picture dst(720, 289);  // larger: the bytes after src's size stay as they were
  yuv8CopyImage(&src.view, &dst.view);
  const size_t size = 2 * 720 * 288;
  ASSERT_EQ(src.bytes.size(), size);
  EXPECT_TRUE(std::equal(src.bytes.begin(), src.bytes.end(), dst.bytes.begin()));
  EXPECT_EQ(dst.bytes[size], kSentinel);
  EXPECT_EQ(dst.bytes.back(), kSentinel);

  Picture odd(3, 5), oddCopy(3, 5, 0);
  odd.fillRandom(2);
  yuv8CopyImage(&odd.view, &oddCopy.view);  // 15 luma bytes, 16 chroma bytes with rounding
  EXPECT_EQ(oddCopy.bytes, odd.bytes);
}

TEST(CopyImage, StopsAtTheEndOfASmallerDestination) {
  Picture src(32, 8), dst(32, 4);
  src.fillRandom(3);
  yuv8CopyImage(&src.view, &dst.view);
  EXPECT_TRUE(std::equal(dst.bytes.begin(), dst.bytes.end(), src.bytes.begin()));
}

TEST(CopyFullRow, CopiesTheDestinationsWidth) {
  Picture src(720, 3), dst(360, 3), expected(360, 3);
  src.fillRandom(4);
  yuv8CopyFullRow(&src.view, &dst.view, 2, 1);
  for (int32_t x = 0; x < 360; ++x) {
    expected.luma(x, 1) = src.luma(x, 2);
    expected.chromaU(360 + x) = src.chromaU(1440 + x);
    expected.chromaV(360 + x) = src.chromaV(1440 + x);
  }
  EXPECT_EQ(dst.bytes, expected.bytes);

  Picture narrow(16, 3);  // a narrower source leaves the rest of the row alone
  yuv8CopyFullRow(&src.view, &narrow.view, 0, 0);
  Picture wide(40, 3);
  yuv8CopyFullRow(&narrow.view, &wide.view, 0, 2);
  EXPECT_EQ(wide.luma(15, 2), src.luma(15, 0));
  EXPECT_EQ(wide.luma(16, 2), kSentinel);
}

TEST(CopyFullColumn, CopiesEveryRowOfTheDestination) {
  Picture src(16, 4), dst(16, 4), expected(16, 4);
  src.fillRandom(5);
  yuv8CopyFullColumn(&src.view, &dst.view, 9, 4);
  for (int32_t y = 0; y < 4; ++y) yuv8CopyPixel(&src.view, y * 16 + 9, &expected.view, y * 16 + 4);
  EXPECT_EQ(dst.bytes, expected.bytes);
}

TEST(FullLineCopies, ClipArgumentsOutsideThePictures) {
  Picture src(16, 4), dst(16, 8);
  src.fillRandom(6);
  yuv8CopyFullRow(&src.view, &dst.view, 4, 0);
  yuv8CopyFullRow(&src.view, &dst.view, 0, 8);
  yuv8CopyFullColumn(&src.view, &dst.view, 16, 0);
  yuv8CopyFullColumn(&src.view, &dst.view, 0, -1);
  EXPECT_EQ(dst.bytes, Picture(16, 8).bytes);
  // dst is taller than src: the rows past src's last one are left out.
  yuv8CopyFullColumn(&src.view, &dst.view, 3, 3);
  EXPECT_EQ(dst.luma(3, 3), src.luma(3, 3));
  EXPECT_EQ(dst.luma(3, 4), kSentinel);
}

}  // namespace
