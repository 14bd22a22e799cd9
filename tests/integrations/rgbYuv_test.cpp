// RGBA to and from limited-range 4:2:2: the textbook values of the primaries
// in BT.601 and BT.709, the size that picks the matrix, pair chroma, odd
// widths, and a round trip that stays within rounding.
#include "integrations/common/rgbYuv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using integration::YuvMatrix;

// Owns the three planes of a 4:2:2 picture and a Planar422 view that points into them. Each chroma
// plane has width / 2 samples per row, so a 2x1 picture holds two luma bytes and one U and one V
// byte.
struct Converted {
  std::vector<uint8_t> y, u, v;
  integration::Planar422 planes;
  // The vectors are declared before planes, so they are built first and planes takes their data
  // pointers after they exist. Declaring planes first would leave it pointing at vectors not yet
  // built.
  explicit Converted(int width, int height)
      : y(width * height),
        u(width / 2 * height),
        v(width / 2 * height),
        planes{y.data(), u.data(), v.data(), width, height} {}
};

// One expected conversion: an RGB colour and the limited-range Y, U and V it must give under the
// named matrix.
struct Colour {
  const char* name;
  YuvMatrix matrix;
  uint8_t r, g, b;
  int y, u, v;
};

TEST(RgbYuv, PrimariesGiveTheirLimitedRangeValues) {
  const Colour colours[] = {
      {"white", YuvMatrix::kBt601, 255, 255, 255, 235, 128, 128},
      {"black", YuvMatrix::kBt601, 0, 0, 0, 16, 128, 128},
      {"red 601", YuvMatrix::kBt601, 255, 0, 0, 81, 90, 240},
      {"green 601", YuvMatrix::kBt601, 0, 255, 0, 145, 54, 34},
      {"blue 601", YuvMatrix::kBt601, 0, 0, 255, 41, 240, 110},
      {"white 709", YuvMatrix::kBt709, 255, 255, 255, 235, 128, 128},
      {"red 709", YuvMatrix::kBt709, 255, 0, 0, 63, 102, 240},
      {"green 709", YuvMatrix::kBt709, 0, 255, 0, 173, 42, 26},
      {"blue 709", YuvMatrix::kBt709, 0, 0, 255, 32, 240, 118},
  };
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.name);
    const uint8_t pair[8] = {c.r, c.g, c.b, 7, c.r, c.g, c.b, 200};
    Converted out(2, 1);
    integration::rgbaToYuv422(pair, 2, c.matrix, out.planes);
    EXPECT_EQ(out.y[0], c.y);
    EXPECT_EQ(out.y[1], c.y);
    EXPECT_EQ(out.u[0], c.u);
    EXPECT_EQ(out.v[0], c.v);
    uint8_t back[8];
    integration::yuv422ToRgba(out.planes, c.matrix, back, 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_LE(std::abs(back[4 * i] - c.r), 1);
      EXPECT_LE(std::abs(back[4 * i + 1] - c.g), 1);
      EXPECT_LE(std::abs(back[4 * i + 2] - c.b), 1);
      EXPECT_EQ(back[4 * i + 3], 255);
    }
  }
}

// Only even widths are asked. 1024x576 is the largest size that keeps BT.601, and one pair wider
// (1026) or one line taller (578) moves it to BT.709.
TEST(RgbYuv, StandardDefinitionUpTo1024x576) {
  EXPECT_EQ(integration::matrixForSize(720, 576), YuvMatrix::kBt601);
  EXPECT_EQ(integration::matrixForSize(1024, 576), YuvMatrix::kBt601);
  EXPECT_EQ(integration::matrixForSize(1026, 576), YuvMatrix::kBt709);
  EXPECT_EQ(integration::matrixForSize(720, 578), YuvMatrix::kBt709);
  EXPECT_EQ(integration::matrixForSize(1280, 720), YuvMatrix::kBt709);
}

TEST(RgbYuv, APairSharesTheMeanOfItsChromaAndAnOddWidthRepeatsItsLastPixel) {
  // Red then blue: the pair's chroma is the mean of the two pixels' chroma.
  const uint8_t rgba[12] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255};
  // Only 3 pixels are converted, but the third is repeated into a fourth luma byte and a second
  // chroma pair, so the picture is sized 4 wide.
  Converted out(4, 1);
  integration::rgbaToYuv422(rgba, 3, YuvMatrix::kBt601, out.planes);
  EXPECT_EQ(out.y[0], 81);
  EXPECT_EQ(out.y[1], 41);
  // The mean of the pair's chroma rounds half up: (90 + 240 + 1) / 2 = 165, while V's (240 + 110)
  // / 2 = 175 is exact.
  EXPECT_EQ(out.u[0], (90 + 240 + 1) / 2);
  EXPECT_EQ(out.v[0], (240 + 110) / 2);
  // The odd last pixel stands alone, so its pair has green's own chroma (54, 34) and its Y twice.
  EXPECT_EQ(out.y[2], 145);
  EXPECT_EQ(out.y[3], 145);
  EXPECT_EQ(out.u[1], 54);
  EXPECT_EQ(out.v[1], 34);
  uint8_t back[12];
  integration::yuv422ToRgba(out.planes, YuvMatrix::kBt601, back, 3);
  EXPECT_LE(back[8], 1);  // the green third pixel
  EXPECT_GE(back[9], 254);
  EXPECT_LE(back[10], 1);
}

TEST(RgbYuv, ColoursComeBackWithinRounding) {
  for (YuvMatrix matrix : {YuvMatrix::kBt601, YuvMatrix::kBt709}) {
    std::vector<uint8_t> rgba;
    // Steps of 15 land exactly on 255, giving 17 values a channel and 4913 colours. Each colour is
    // written twice so both pixels of a pair share it and the mean adds no error. That leaves 9826
    // pixels, an even width.
    for (int r = 0; r < 256; r += 15)
      for (int g = 0; g < 256; g += 15)
        for (int b = 0; b < 256; b += 15)
          for (int twice = 0; twice < 2; ++twice)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                     static_cast<uint8_t>(b), 255});
    const int width = static_cast<int>(rgba.size() / 4);
    Converted yuv(width, 1);
    integration::rgbaToYuv422(rgba.data(), width, matrix, yuv.planes);
    std::vector<uint8_t> back(rgba.size());
    integration::yuv422ToRgba(yuv.planes, matrix, back.data(), width);
    int worst = 0;
    for (size_t i = 0; i < rgba.size(); ++i) worst = std::max(worst, std::abs(back[i] - rgba[i]));
    EXPECT_LE(worst, 2);
  }
}

}  // namespace
