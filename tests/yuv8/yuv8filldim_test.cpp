// Area fill and the colour constants.
#include "yuv8/yuv8filldim.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/referenceStretch.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8colors.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

using vxtest::kSentinel;
using vxtest::Picture;

TEST(Colours, BlackAndWhite) {
  EXPECT_EQ(yuv8Black.y, 16);
  EXPECT_EQ(yuv8Black.u, 128);
  EXPECT_EQ(yuv8Black.v, 128);
  EXPECT_EQ(yuv8White.y, 240);
  EXPECT_EQ(yuv8White.u, 128);
  EXPECT_EQ(yuv8White.v, 128);
}

TEST(FillArea, BlackOverAWholePicture) {
  Picture p(720, 288);
  p.fillRandom(1);
  const ImageArea area = p.area();
  yuv8FillAreaBlack(&p.view, &area);
  for (int32_t i = 0; i < p.lumaSize(); ++i) ASSERT_EQ(p.bytes[static_cast<size_t>(i)], 16) << i;
  for (size_t i = static_cast<size_t>(p.lumaSize()); i < p.bytes.size(); ++i)
    ASSERT_EQ(p.bytes[i], 128) << i;
}

// Width 20: rows do not start chroma groups, so pairs are found by linear index.
TEST(FillArea, OddStartAndEvenEndColumnsShareTheirPairsWithOutsidePixels) {
  Picture p(20, 3);
  p.setArea(3, 1, 4, 1);  // columns 3..6 of row 1
  const ImageArea area = p.area();
  yuv8FillArea(&p.view, &area, &yuv8White);
  for (int32_t x = 0; x < 20; ++x) {
    const int32_t i = 20 + x;
    const bool inside = x >= 3 && x <= 6;
    const bool sharesPair = x >= 2 && x <= 7;
    EXPECT_EQ(p.luma(x, 1), inside ? 240 : kSentinel) << x;
    EXPECT_EQ(p.chromaU(i), sharesPair ? 128 : kSentinel) << x;
    EXPECT_EQ(p.chromaV(i), sharesPair ? 128 : kSentinel) << x;
  }
  for (int32_t x = 0; x < 20; ++x) {
    EXPECT_EQ(p.luma(x, 0), kSentinel);
    EXPECT_EQ(p.luma(x, 2), kSentinel);
  }
}

TEST(FillArea, EmptyAreaWritesNothing) {
  Picture p(16, 4);
  const Picture before = p;
  p.setArea(3, 1, 0, 2);
  const ImageArea noColumns = p.area();
  yuv8FillAreaBlack(&p.view, &noColumns);
  p.setArea(3, 1, 5, 0);
  const ImageArea noRows = p.area();
  yuv8FillAreaBlack(&p.view, &noRows);
  EXPECT_EQ(p.bytes, before.bytes);
}

// The fill writes each row's luma in one block (whole rows as one) and each
// chroma pair once; the reference writes every pixel with yuv8PutPixel.
TEST(FillArea, MatchesPixelByPixelFillOnRandomPicturesAndAreas) {
  std::mt19937 gen(8);
  std::uniform_int_distribution<int32_t> size(1, 45);
  for (int round = 0; round < 300; ++round) {
    Picture p(size(gen), size(gen));
    p.fillRandom(static_cast<uint32_t>(round));
    std::uniform_int_distribution<int32_t> ax(0, p.view.width), ay(0, p.view.height);
    // A third of the areas span whole rows, which are filled as one run.
    const bool wholeRows = round % 3 == 0;
    const int32_t left = wholeRows ? 0 : ax(gen), top = ay(gen);
    std::uniform_int_distribution<int32_t> aw(0, p.view.width - left), ah(0, p.view.height - top);
    p.setArea(left, top, wholeRows ? p.view.width : aw(gen), ah(gen));
    const ImageArea area = p.area();
    YuvTriple colour = {static_cast<uint8_t>(gen()), static_cast<uint8_t>(gen()),
                        static_cast<uint8_t>(gen())};
    // Equal U and V (black's) fill the pairs as blocks.
    if (round % 2) colour.v = colour.u;
    Picture expected = p;
    vxtest::refFillArea(&expected.view, area, colour);
    yuv8FillArea(&p.view, &area, &colour);
    ASSERT_EQ(p.bytes, expected.bytes) << "round " << round;
  }
}

// Up to two covered rectangles anywhere (overlapping each other, the area's
// edges or nothing): every uncovered pixel of the area painted one at a
// time, covered pixels keeping their luma and the pairs only they touch.
TEST(FillAreaAround, PaintsTheUncoveredPixelsOnRandomPicturesAreasAndRectangles) {
  std::mt19937 gen(9);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 600; ++round) {
    Picture p(pick(1, 50), pick(1, 12));
    p.fillRandom(static_cast<uint32_t>(round));
    const int32_t w = p.view.width, h = p.view.height;
    const bool wholeRows = round % 3 == 0;  // neighbouring rows' parts meet
    const int32_t left = wholeRows ? 0 : pick(0, w), top = pick(0, h);
    p.setArea(left, top, wholeRows ? w : pick(0, w - left), pick(0, h - top));
    const ImageArea area = p.area();
    CornerRect covered[2];
    const int32_t count = pick(0, 2);
    for (int32_t k = 0; k < count; ++k) {
      const int32_t x0 = pick(-3, w + 2), y0 = pick(-3, h + 2);
      covered[k] = {x0, y0, x0 + pick(0, w), y0 + pick(0, h)};
    }
    YuvTriple colour = {static_cast<uint8_t>(gen()), static_cast<uint8_t>(gen()),
                        static_cast<uint8_t>(gen())};
    if (round % 2) colour.v = colour.u;
    Picture expected = p;
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) {
        bool inside = false;
        for (int32_t k = 0; k < count; ++k) {
          const CornerRect& c = covered[k];
          inside = inside || (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1);
        }
        if (!inside) yuv8PutPixel(&expected.view, y * w + x, &colour);
      }
    }
    yuv8FillAreaAround(&p.view, &area, covered, count, &colour);
    ASSERT_EQ(p.bytes, expected.bytes) << "round " << round;
  }
}

}  // namespace
