// Pictures at the library's edge: planar and packed 4:2:2 converted to the
// field layout and back without loss, and a render giving the same picture
// whichever layouts its pictures come in, in place or not, and whatever
// sizes the instance rendered before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "include/vxfx.h"
#include "lib/pictureLayout.h"

namespace {

// Planes of one picture in a layout, with padded strides and random bytes.
struct HostPicture {
  std::vector<uint8_t> planes[3];
  VxfxPicture picture{};

  HostPicture(VxfxLayout layout, int w, int h, uint32_t seed) {
    picture.layout = layout;
    picture.width = w;
    picture.height = h;
    std::mt19937 gen(seed);
    const int count = layout == VXFX_LAYOUT_YUV422P ? 3 : 1;
    for (int p = 0; p < count; ++p) {
      size_t size = 0;
      ptrdiff_t stride = 0;
      if (layout == VXFX_LAYOUT_FIELD) {
        size = vxfx_field_size(w, h);
      } else {
        stride = (layout == VXFX_LAYOUT_YUV422P ? (p == 0 ? w : w / 2) : 2 * w) + 7;
        size = static_cast<size_t>(stride) * static_cast<size_t>(h);
      }
      planes[p].resize(size);
      for (uint8_t& b : planes[p]) b = static_cast<uint8_t>(gen());
      picture.planes[p] = planes[p].data();
      picture.strides[p] = stride;
    }
  }
};

const VxfxLayout kLayouts[] = {VXFX_LAYOUT_FIELD, VXFX_LAYOUT_YUV422P, VXFX_LAYOUT_YUYV,
                               VXFX_LAYOUT_UYVY};

TEST(PictureLayout, PlanarAndPackedSurviveTheFieldLayout) {
  for (VxfxLayout layout : {VXFX_LAYOUT_YUV422P, VXFX_LAYOUT_YUYV, VXFX_LAYOUT_UYVY}) {
    for (int w : {2, 14, 16, 18, 50}) {
      HostPicture original(layout, w, 9, 3), copy(layout, w, 9, 4);
      std::vector<uint8_t> field(fieldLayoutSize(w, 9));
      fieldFromPicture(original.picture, field.data());
      pictureFromField(field.data(), copy.picture);
      for (int p = 0; p < 3; ++p) {
        for (int y = 0; y < 9; ++y) {
          const ptrdiff_t stride = original.picture.strides[p];
          const size_t bytes = layout == VXFX_LAYOUT_YUV422P ? (p ? w / 2 : w) : 2 * w;
          if (original.planes[p].empty()) continue;
          ASSERT_EQ(std::memcmp(original.planes[p].data() + y * stride,
                                copy.planes[p].data() + y * stride, bytes),
                    0)
              << "layout " << layout << " width " << w << " plane " << p << " line " << y;
        }
      }
    }
  }
}

// Pixel (x, y) = linear i = w y + x; its U at w h + (i & ~15) + ((i >> 1) & 7).
size_t uOffset(int w, int h, int x, int y) {
  const int i = w * y + x;
  return static_cast<size_t>(w * h + (i & ~15) + ((i >> 1) & 7));
}

// Widths whose lines start on a chroma group or inside one, with runs of
// fewer than 8, 8 to 15 and 16 or more pairs after the line's first group.
const int kPlanarWidths[] = {2, 20, 34, 50, 64, 100, 726};

TEST(PictureLayout, PairsOfThePlanarLineLandWhereTheFieldLayoutKeepsThem) {
  for (int w : kPlanarWidths) {
    const int h = 3;
    HostPicture planar(VXFX_LAYOUT_YUV422P, w, h, static_cast<uint32_t>(w));
    std::vector<uint8_t> field(fieldLayoutSize(w, h), 0xA5);
    fieldFromPicture(planar.picture, field.data());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t u = uOffset(w, h, x, y);
        const size_t chroma = static_cast<size_t>(y * planar.picture.strides[1] + x / 2);
        ASSERT_EQ(field[static_cast<size_t>(w * y + x)],
                  planar.planes[0][static_cast<size_t>(y * planar.picture.strides[0] + x)])
            << "width " << w << " pixel " << x << "," << y;
        ASSERT_EQ(field[u], planar.planes[1][chroma])
            << "width " << w << " pixel " << x << "," << y;
        ASSERT_EQ(field[u + 8], planar.planes[2][chroma]) << "width " << w << " pixel " << x;
      }
    }
  }
}

TEST(PictureLayout, FieldPairsLandWhereThePlanarLineKeepsThem) {
  for (int w : kPlanarWidths) {
    const int h = 3;
    HostPicture field(VXFX_LAYOUT_FIELD, w, h, static_cast<uint32_t>(w));
    HostPicture planar(VXFX_LAYOUT_YUV422P, w, h, 0);
    for (auto& plane : planar.planes) std::fill(plane.begin(), plane.end(), 0xA5);
    pictureFromField(field.planes[0].data(), planar.picture);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t u = uOffset(w, h, x, y);
        const size_t chroma = static_cast<size_t>(y * planar.picture.strides[1] + x / 2);
        ASSERT_EQ(planar.planes[0][static_cast<size_t>(y * planar.picture.strides[0] + x)],
                  field.planes[0][static_cast<size_t>(w * y + x)])
            << "width " << w << " pixel " << x << "," << y;
        ASSERT_EQ(planar.planes[1][chroma], field.planes[0][u]) << "width " << w << " pixel " << x;
        ASSERT_EQ(planar.planes[2][chroma], field.planes[0][u + 8]) << "width " << w;
      }
      // The strides' padding stays as it was.
      for (int p = 0; p < 3; ++p) {
        const int line = p == 0 ? w : w / 2;
        EXPECT_EQ(planar.planes[p][static_cast<size_t>(y * planar.picture.strides[p] + line)], 0xA5)
            << "width " << w << " plane " << p << " line " << y;
      }
    }
  }
}

// The output of one field of a transition, as a field-layout buffer.
std::vector<uint8_t> renderAs(VxfxLayout in0Layout, VxfxLayout in1Layout, VxfxLayout outLayout,
                              bool inPlace) {
  const int w = 46, h = 21;
  // The same content in every layout: planar pictures converted, so that a
  // field-layout input holds only what a planar one can (zero rounding bytes).
  HostPicture in0(in0Layout, w, h, 0), in1(in1Layout, w, h, 0), out(outLayout, w, h, 0);
  HostPicture planar0(VXFX_LAYOUT_YUV422P, w, h, 11), planar1(VXFX_LAYOUT_YUV422P, w, h, 12);
  std::vector<uint8_t> f0(vxfx_field_size(w, h)), f1(vxfx_field_size(w, h));
  fieldFromPicture(planar0.picture, f0.data());
  fieldFromPicture(planar1.picture, f1.data());
  pictureFromField(f0.data(), in0.picture);
  pictureFromField(f1.data(), in1.picture);
  VxfxInstance* fx = nullptr;
  EXPECT_EQ(vxfx_create("tx_smoke", &fx), VXFX_OK);
  const VxfxArea area = {3, 2, 31, 17};
  const VxfxPicture* target = inPlace ? &in0.picture : &out.picture;
  EXPECT_EQ(vxfx_render(fx, 5, 9, &in0.picture, &in1.picture, target, &area), VXFX_OK)
      << vxfx_error(fx);
  vxfx_destroy(fx);
  std::vector<uint8_t> result(vxfx_field_size(w, h));
  fieldFromPicture(*target, result.data());
  return result;
}

TEST(PictureLayout, ARenderGivesOnePictureInEveryLayout) {
  const std::vector<uint8_t> reference =
      renderAs(VXFX_LAYOUT_FIELD, VXFX_LAYOUT_FIELD, VXFX_LAYOUT_FIELD, false);
  for (VxfxLayout a : kLayouts) {
    for (VxfxLayout b : kLayouts) {
      for (VxfxLayout o : kLayouts) {
        EXPECT_EQ(renderAs(a, b, o, false), reference) << a << " " << b << " -> " << o;
      }
      EXPECT_EQ(renderAs(a, b, a, true), reference) << a << " " << b << " in place";
    }
  }
}

// Field 3 over random planar pictures of w x h, by `fx` (which
// may have rendered other sizes before), over the whole picture or a part.
std::vector<uint8_t> renderSized(VxfxInstance* fx, int w, int h, bool whole) {
  HostPicture in0(VXFX_LAYOUT_YUV422P, w, h, 21), in1(VXFX_LAYOUT_YUV422P, w, h, 22);
  HostPicture out(VXFX_LAYOUT_YUV422P, w, h, 23);
  const VxfxArea area = whole ? VxfxArea{0, 0, w, h} : VxfxArea{2, 1, w - 6, h - 3};
  EXPECT_EQ(vxfx_seek(fx, 3), VXFX_OK);
  EXPECT_EQ(vxfx_render(fx, 3, 9, &in0.picture, &in1.picture, &out.picture, &area), VXFX_OK)
      << vxfx_error(fx);
  std::vector<uint8_t> result(vxfx_field_size(w, h));
  fieldFromPicture(out.picture, result.data());
  return result;
}

// An instance keeps its buffers from render to render: a size after a
// larger and a smaller one gives what a fresh instance gives.
TEST(PictureLayout, ARenderDoesNotDependOnTheSizesRenderedBefore) {
  const int sizes[][2] = {{96, 40}, {30, 9}, {62, 27}};
  for (const char* name : {"tx_smoke", "tx_across", "fx_earthquake", "fx_poweroff"}) {
    for (bool whole : {true, false}) {
      VxfxInstance* kept = nullptr;
      ASSERT_EQ(vxfx_create(name, &kept), VXFX_OK);
      for (const auto& [w, h] : sizes) {
        VxfxInstance* fresh = nullptr;
        ASSERT_EQ(vxfx_create(name, &fresh), VXFX_OK);
        EXPECT_EQ(renderSized(kept, w, h, whole), renderSized(fresh, w, h, whole))
            << name << " " << w << "x" << h << (whole ? " whole" : " part");
        vxfx_destroy(fresh);
      }
      vxfx_destroy(kept);
    }
  }
}

}  // namespace
