// Clamped pixel stores: the tables and the four operations.
#include "yuv8/yuv8Crop.h"

#include <gtest/gtest.h>

#include "tests/support/testPictures.h"

namespace {

using vxtest::Picture;

// Luma clamps to 16..235 and chroma to 16..240, with one table entry per byte value.
TEST(Yuv8CropTest, TablesClampToTheLegalRanges) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(yuv8CropY[i], i < 16 ? 16 : i > 235 ? 235 : i) << i;
    EXPECT_EQ(yuv8CropC[i], i < 16 ? 16 : i > 240 ? 240 : i) << i;
  }
}

struct PutCase {
  YuvTriple in;
  YuvTriple stored;
};

// Pixel 23 is written each time: out-of-range values clamp, boundary values stay, and neighbour 22
// shares the stored chroma while keeping its sentinel luma.
TEST(Yuv8CropTest, PutPixelCroppedStoresClampedTriple) {
  const PutCase cases[] = {
      {{0, 0, 0}, {16, 16, 16}},
      {{255, 255, 255}, {235, 240, 240}},
      {{16, 128, 128}, {16, 128, 128}},
      {{235, 240, 240}, {235, 240, 240}},
  };
  for (const PutCase& c : cases) {
    Picture p(20, 3);
    const int32_t i = 23;  // pair 22/23 of the second row
    yuv8PutPixelCropped(&p.view, i, &c.in);
    EXPECT_EQ(p.bytes[i], c.stored.y);
    EXPECT_EQ(p.chromaU(i), c.stored.u);
    EXPECT_EQ(p.chromaV(i), c.stored.v);
    EXPECT_EQ(p.chromaU(22), c.stored.u) << "pair neighbour shares the chroma";
    EXPECT_EQ(p.bytes[22], vxtest::kSentinel);
  }
}

// Source bytes just outside the ranges, 236, 241 and 15, arrive as 235, 240 and 16.
TEST(Yuv8CropTest, CopyPixelCroppedClampsEachByteOfTheSource) {
  Picture src(16, 2), dst(24, 2);
  const int32_t from = 5, to = 30;
  src.bytes[from] = 236;
  src.chromaU(from) = 241;
  src.chromaV(from) = 15;
  yuv8CopyPixelCropped(&src.view, from, &dst.view, to);
  EXPECT_EQ(dst.bytes[to], 235);
  EXPECT_EQ(dst.chromaU(to), 240);
  EXPECT_EQ(dst.chromaV(to), 16);
  EXPECT_EQ(src.bytes[from], 236) << "source untouched";
}

// The luma store leaves the chroma pair alone; the chroma store leaves luma alone while clamping U
// 3 to 16 and V 250 to 240.
TEST(Yuv8CropTest, LumaAndChromaStoresLeaveTheOtherPartAlone) {
  Picture p(16, 2);
  yuv8PutLumaCropped(&p.view, 9, 250);
  EXPECT_EQ(p.bytes[9], 235);
  EXPECT_EQ(p.chromaU(9), vxtest::kSentinel);
  EXPECT_EQ(p.chromaV(9), vxtest::kSentinel);

  const YuvTriple t = {0, 3, 250};
  yuv8PutChromaCropped(&p.view, 20, &t);
  EXPECT_EQ(p.bytes[20], vxtest::kSentinel);
  EXPECT_EQ(p.chromaU(20), 16);
  EXPECT_EQ(p.chromaV(20), 240);
}

}  // namespace
