// Planar 4:2:2 fields and the field layout, line by line: every pixel's
// luma and chroma pair land where the layout's per-pixel formula puts them,
// whatever the width (lines that start inside a chroma group too), padded
// strides and fields of a frame included, and back again without loss.
#include "host/clips/planar.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace vxhost;  // the conversions under test

constexpr uint8_t kSentinel = 0xA5;

// Random planes of a w x h 4:2:2 picture with padded strides; the padding
// holds the sentinel, so a write past a line shows.
struct Planes {
  std::vector<uint8_t> bytes[3];
  PlanarField field;

  Planes(int32_t w, int32_t h, uint32_t seed, bool random = true) {
    std::mt19937 gen(seed);
    field.width = w;
    field.height = h;
    for (int p = 0; p < 3; ++p) {
      const int32_t line = p == 0 ? w : w / 2;
      field.strides[p] = line + 5;
      bytes[p].assign(static_cast<size_t>(field.strides[p]) * h, kSentinel);
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < line && random; ++x) bytes[p][y * field.strides[p] + x] = gen();
      }
      field.planes[p] = bytes[p].data();
    }
  }
  uint8_t at(int p, int32_t x, int32_t y) const {
    return field.planes[p][y * field.strides[p] + x];
  }
};

const int32_t kWidths[] = {2, 14, 16, 18, 46, 360};

TEST(PlanarFields, PlanesLandWhereTheLayoutPutsEachPixel) {
  for (int32_t w : kWidths) {
    for (int32_t h : {1, 3, 7}) {
      Planes planes(w, h, static_cast<uint32_t>(w * 31 + h));
      Picture picture;
      picture.bytes.assign(4 * static_cast<size_t>(w) * h, kSentinel);  // reused, not cleared
      pictureFromPlanes(planes.field, &picture);
      ASSERT_EQ(picture.bytes.size(), Picture(w, h).bytes.size());
      std::vector<bool> written(picture.bytes.size());
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          const size_t u = picture.chromaOffset(x, y);
          EXPECT_EQ(*picture.luma(x, y), planes.at(0, x, y))
              << w << "x" << h << " " << x << "," << y;
          EXPECT_EQ(picture.bytes[u], planes.at(1, x / 2, y))
              << w << "x" << h << " " << x << "," << y;
          EXPECT_EQ(picture.bytes[u + 8], planes.at(2, x / 2, y)) << w << "x" << h;
          written[u] = written[u + 8] = true;
        }
      }
      for (size_t i = picture.lumaSize(); i < picture.bytes.size(); ++i) {
        if (!written[i]) {
          EXPECT_EQ(picture.bytes[i], 0) << "rounding byte " << i << " of " << w;
        }
      }
    }
  }
}

TEST(PlanarFields, PicturesGoBackIntoPlanesUnchanged) {
  for (int32_t w : kWidths) {
    Planes original(w, 5, static_cast<uint32_t>(w)), copy(w, 5, 0, /*random=*/false);
    Picture picture;
    pictureFromPlanes(original.field, &picture);
    planesFromPicture(picture, copy.field);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(copy.bytes[p], original.bytes[p]) << w << " plane " << p;
  }
}

TEST(PlanarFields, FieldsOfAFrameAreItsAlternateLines) {
  Planes frame(18, 7, 9), woven(18, 7, 0, /*random=*/false);
  for (int32_t parity : {0, 1}) {
    const PlanarField field = fieldOfPlanes(frame.field, parity);
    ASSERT_EQ(field.height, parity == 0 ? 4 : 3);
    Picture picture;
    pictureFromPlanes(field, &picture);
    for (int32_t y = 0; y < field.height; ++y) {
      EXPECT_EQ(*picture.luma(17, y), frame.at(0, 17, 2 * y + parity));
      EXPECT_EQ(picture.bytes[picture.chromaOffset(17, y) + 8], frame.at(2, 8, 2 * y + parity));
    }
    copyPlanes(field, fieldOfPlanes(woven.field, parity));
  }
  for (int p = 0; p < 3; ++p) EXPECT_EQ(woven.bytes[p], frame.bytes[p]) << "plane " << p;
}

}  // namespace
