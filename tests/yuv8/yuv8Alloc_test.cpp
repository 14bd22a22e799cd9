// Field sizes, views and areas of a field, the copy back into a field, and
// the single-pixel operations with the linear chroma form.
#include "yuv8/yuv8Alloc.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/referenceCopy.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

using vxtest::Picture;

TEST(Yuv8Alloc, FieldSizeRoundsChromaToGroupsOf16) {
  EXPECT_EQ(yuv8FieldSize(16, 2), 64);
  EXPECT_EQ(yuv8FieldSize(3, 5), 31);
  EXPECT_EQ(yuv8FieldSize(720, 288), 2 * 720 * 288);
  EXPECT_EQ(yuv8FieldSize(100, 3), 300 + 304);
}

TEST(Yuv8Alloc, AreaOfFieldHoldsItsInvariants) {
  Picture p(720, 288);
  p.setArea(8, 4, 700, 280);
  ImageArea a = p.area();
  const int32_t expected[12] = {8, 4, 700, 280, 708, 284, 8, 12, 4, 4, 20, 8};
  EXPECT_EQ(0, memcmp(&a, expected, sizeof expected));
  ImageView v;
  yuv8ViewOfField(&v, &p.field);
  EXPECT_EQ(v.data, p.bytes.data());
  EXPECT_EQ(v.width, 720);
  EXPECT_EQ(v.height, 288);
}

TEST(Yuv8Alloc, InAreaBoundsAreHalfOpen) {
  Picture p(32, 8);
  p.setArea(4, 2, 10, 3);
  ImageArea a = p.area();
  EXPECT_EQ(yuv8InArea(&a, 4, 2), 1);
  EXPECT_EQ(yuv8InArea(&a, 13, 4), 1);
  EXPECT_EQ(yuv8InArea(&a, 14, 2), 0);
  EXPECT_EQ(yuv8InArea(&a, 4, 5), 0);
  EXPECT_EQ(yuv8InArea(&a, 3, 3), 0);
}

TEST(Yuv8Alloc, ChromaByLinearIndex) {
  // Width 100: pixel (3, 1) is i = 103, its U at w*h + 96 + 3.
  EXPECT_EQ(yuv8ChromaIndex(100, 4, 103), 400 + 99);
  Picture p(100, 4, 0);
  p.bytes[103] = 11;
  p.bytes[400 + 99] = 22;
  p.bytes[400 + 99 + 8] = 33;
  YuvTriple t;
  yuv8GetPixel(&p.view, 103, &t);
  EXPECT_EQ(t.y, 11);
  EXPECT_EQ(t.u, 22);
  EXPECT_EQ(t.v, 33);
  YuvTriple put = {1, 2, 3};
  yuv8PutPixel(&p.view, 102, &put);  // 102 shares the pair with 103
  yuv8GetPixel(&p.view, 103, &t);
  EXPECT_EQ(t.y, 11);
  EXPECT_EQ(t.u, 2);
  EXPECT_EQ(t.v, 3);
}

TEST(Yuv8Alloc, CopyPixelTakesThePairOfTheSourcePixel) {
  // Pixel 5 of row 0 into pixel 4 of row 1: luma of 4, the pair of 4/5.
  Picture src(16, 2, 0), dst(16, 2, 0);
  src.fillRandom(3);
  yuv8CopyPixel(&src.view, 5, &dst.view, 16 + 4);
  EXPECT_EQ(dst.bytes[20], src.bytes[5]);
  EXPECT_EQ(dst.chromaU(20), src.chromaU(4));
  EXPECT_EQ(dst.chromaV(21), src.chromaV(5));
  EXPECT_EQ(dst.bytes[21], 0);
}

struct CopyBackCase {
  const char* name;
  int32_t x, y, w, h;
};

class CopyAreaToField : public ::testing::TestWithParam<CopyBackCase> {};

// An odd first column takes the pair to its left; an even area width with an
// odd start leaves the pair of the last column.
TEST_P(CopyAreaToField, CopiesAreaLumaAndThePairsItSteps) {
  const CopyBackCase& c = GetParam();
  Picture src(40, 6), field(40, 6);
  src.fillRandom(7);
  field.fillRandom(8);
  field.setArea(c.x, c.y, c.w, c.h);
  Picture expected = field;
  vxtest::refCopyAreaToField(&src.view, expected.field);
  yuv8CopyAreaToField(&src.view, &field.field);
  EXPECT_EQ(field.bytes, expected.bytes);
}

INSTANTIATE_TEST_SUITE_P(Areas, CopyAreaToField,
                         ::testing::Values(CopyBackCase{"whole", 0, 0, 40, 6},
                                           CopyBackCase{"oddLeftEvenWidth", 3, 1, 10, 2},
                                           CopyBackCase{"oddLeftOddWidth", 5, 2, 7, 3},
                                           CopyBackCase{"evenLeftOddWidth", 4, 0, 9, 6},
                                           CopyBackCase{"emptyWidth", 4, 1, 0, 3},
                                           CopyBackCase{"emptyHeight", 4, 1, 8, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// Rows copied in blocks and pairs in runs, against the reference on random
// sizes (width 1, odd, not a multiple of 16) and areas touching any edge.
TEST(CopyAreaToFieldRandom, MatchesTheStepwiseCopy) {
  std::mt19937 gen(12);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 2000; ++round) {
    const int32_t w = pick(1, 50), h = pick(1, 10);
    Picture src(w, h), field(w, h);
    src.fillRandom(static_cast<uint32_t>(2 * round));
    field.fillRandom(static_cast<uint32_t>(2 * round + 1));
    const int32_t x = pick(0, 2) ? pick(0, w) : 0, y = pick(0, h);
    const int32_t aw = pick(0, 2) ? pick(0, w - x) : w - x;
    field.setArea(x, y, aw, pick(0, h - y));
    Picture expected = field;
    vxtest::refCopyAreaToField(&src.view, expected.field);
    yuv8CopyAreaToField(&src.view, &field.field);
    ASSERT_EQ(field.bytes, expected.bytes)
        << "round " << round << ": " << w << "x" << h << ", area " << x << "," << y << " " << aw
        << "x" << field.field.areaHeight;
  }
}

TEST(Yuv8CopyArea, WholePictureMakesDstEqualSrc) {
  Picture src(720, 288), dst(720, 288);
  src.fillRandom(9);
  ImageArea a = src.area();
  yuv8CopyArea(&src.view, &dst.view, &a);
  EXPECT_TRUE(std::equal(src.bytes.begin(), src.bytes.end(), dst.bytes.begin()));
}

TEST(Yuv8CopyArea, OddLeftOverwritesThePairOfThePixelLeftOfTheArea) {
  Picture src(32, 3), dst(32, 3, 0);
  src.fillRandom(10);
  src.setArea(7, 1, 4, 1);
  ImageArea a = src.area();
  yuv8CopyArea(&src.view, &dst.view, &a);
  const int32_t i6 = 32 + 6;
  EXPECT_EQ(dst.bytes[i6], 0) << "luma left of the area untouched";
  EXPECT_EQ(dst.chromaU(i6), src.chromaU(i6));
  EXPECT_EQ(dst.chromaV(i6), src.chromaV(i6));
  EXPECT_EQ(dst.bytes[32 + 7], src.bytes[32 + 7]);
  EXPECT_EQ(dst.bytes[32 + 11], 0);
}

}  // namespace
