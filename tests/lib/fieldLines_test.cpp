// The conversions between the hosts' layouts and the field layout at every
// SIMD level the processor has: each level's group kernels against the
// plain ones on random bytes, group counts that leave every kind of
// remainder and pointers at any alignment, never writing past their groups;
// and whole pictures of random sizes and strides (padded, negative) against
// the field layout's definition pixel by pixel, both ways.
#include "lib/fieldLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "include/vxfx.h"
#include "lib/pictureLayout.h"
#include "tests/support/rowLevels.h"

namespace {

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xE7;

// Random bytes with `guard` bytes of kGuardByte after `size` bytes from `skew`.
struct Buffer {
  std::vector<uint8_t> bytes;
  size_t skew, size;
  Buffer(std::mt19937& gen, size_t n, size_t s) : bytes(s + n + kGuard), skew(s), size(n) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
    std::memset(data() + size, kGuardByte, kGuard);
  }
  uint8_t* data() { return bytes.data() + skew; }
  bool guardIntact() {
    for (size_t i = 0; i < kGuard; ++i) {
      if (data()[size + i] != kGuardByte) return false;
    }
    return true;
  }
};

using FieldLines = vxtest::SimdLevelTest;

TEST_P(FieldLines, GroupKernelsLeaveThePlainKernelsBytes) {
  const FieldLineKernels& level = fieldLinesAt(yuv8SimdLevel());
  std::mt19937 gen(31);
  for (int round = 0; round < 400; ++round) {
    const size_t groups = static_cast<size_t>(round % 21);
    auto skew = [&gen] { return static_cast<size_t>(gen() % 64); };
    Buffer packed(gen, 32 * groups, skew()), luma(gen, 16 * groups, skew());
    Buffer chroma(gen, 16 * groups, skew()), u(gen, 8 * groups, skew()), v(gen, 8 * groups, skew());
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << groups << " groups");
    const bool uyvy = gen() % 2;
    // Out of packed bytes, the level's luma and chroma against the plain ones.
    std::vector<uint8_t> wantLuma(luma.bytes), wantChroma(chroma.bytes);
    (uyvy ? fieldLinesC.unpackUyvy : fieldLinesC.unpackYuyv)(
        packed.data(), wantLuma.data() + luma.skew, wantChroma.data() + chroma.skew, groups);
    (uyvy ? level.unpackUyvy : level.unpackYuyv)(packed.data(), luma.data(), chroma.data(), groups);
    ASSERT_EQ(luma.bytes, wantLuma) << (uyvy ? "UYVY" : "YUYV") << " unpacked luma";
    ASSERT_EQ(chroma.bytes, wantChroma) << (uyvy ? "UYVY" : "YUYV") << " unpacked chroma";
    // And back, over other bytes.
    for (size_t i = 0; i < packed.size; ++i) packed.data()[i] = static_cast<uint8_t>(gen());
    std::vector<uint8_t> wantPacked(packed.bytes);
    (uyvy ? fieldLinesC.packUyvy : fieldLinesC.packYuyv)(luma.data(), chroma.data(),
                                                         wantPacked.data() + packed.skew, groups);
    (uyvy ? level.packUyvy : level.packYuyv)(luma.data(), chroma.data(), packed.data(), groups);
    ASSERT_EQ(packed.bytes, wantPacked) << (uyvy ? "UYVY" : "YUYV") << " packed";
    // Planar chroma in and out.
    wantChroma = chroma.bytes;
    fieldLinesC.putPlanar(u.data(), v.data(), wantChroma.data() + chroma.skew, groups);
    level.putPlanar(u.data(), v.data(), chroma.data(), groups);
    ASSERT_EQ(chroma.bytes, wantChroma) << "planar into groups";
    for (size_t i = 0; i < chroma.size; ++i) chroma.data()[i] = static_cast<uint8_t>(gen());
    std::vector<uint8_t> wantU(u.bytes), wantV(v.bytes);
    fieldLinesC.getPlanar(chroma.data(), wantU.data() + u.skew, wantV.data() + v.skew, groups);
    level.getPlanar(chroma.data(), u.data(), v.data(), groups);
    ASSERT_EQ(u.bytes, wantU) << "groups into planar U";
    ASSERT_EQ(v.bytes, wantV) << "groups into planar V";
    ASSERT_TRUE(luma.guardIntact() && chroma.guardIntact() && packed.guardIntact() &&
                u.guardIntact() && v.guardIntact());
  }
}

// A picture's planes: random bytes, lines `pad` bytes longer than they
// need, stored bottom line first when the stride is negative.
struct Planes {
  std::vector<uint8_t> bytes[3];
  VxfxPicture picture{};

  Planes(std::mt19937& gen, VxfxLayout layout, int w, int h, int pad, bool upsideDown) {
    picture = {layout, w, h, {}, {}};
    const int count = layout == VXFX_LAYOUT_YUV422P ? 3 : 1;
    for (int p = 0; p < count; ++p) {
      const int line = (layout == VXFX_LAYOUT_YUV422P ? (p ? w / 2 : w) : 2 * w) + pad;
      bytes[p].resize(static_cast<size_t>(line) * static_cast<size_t>(h));
      for (uint8_t& b : bytes[p]) b = static_cast<uint8_t>(gen());
      picture.planes[p] = bytes[p].data() + (upsideDown ? static_cast<size_t>(line) * (h - 1) : 0);
      picture.strides[p] = upsideDown ? -line : line;
    }
  }
  // Y (plane 0), U (1) or V (2) of pixel (x, y).
  uint8_t sample(int plane, int x, int y) const {
    const int p = picture.layout == VXFX_LAYOUT_YUV422P ? plane : 0;
    const uint8_t* row = picture.planes[p] + static_cast<ptrdiff_t>(y) * picture.strides[p];
    if (picture.layout == VXFX_LAYOUT_YUV422P) return row[plane == 0 ? x : x / 2];
    const int y0 = picture.layout == VXFX_LAYOUT_YUYV ? 0 : 1, u = 1 - y0;
    const int pair = 4 * (x / 2);
    return plane == 0 ? row[pair + y0 + 2 * (x % 2)] : row[pair + u + 2 * (plane - 1)];
  }
};

// Byte offset of pixel (x, y)'s Y, U or V in the field layout of a w x h picture.
size_t fieldOffset(int plane, int w, int h, int x, int y) {
  const size_t i = static_cast<size_t>(w) * static_cast<size_t>(y) + static_cast<size_t>(x);
  if (plane == 0) return i;
  const size_t pair = i / 2;
  return static_cast<size_t>(w) * static_cast<size_t>(h) + 16 * (pair / 8) + pair % 8 +
         (plane == 2 ? 8 : 0);
}

TEST_P(FieldLines, PicturesConvertAsTheFieldLayoutDefinesIt) {
  std::mt19937 gen(77);
  for (int round = 0; round < 240; ++round) {
    const VxfxLayout layout = static_cast<VxfxLayout>(1 + round % 3);
    const int w = 2 * static_cast<int>(1 + gen() % (round % 4 == 0 ? 400 : 40));
    const int h = static_cast<int>(1 + gen() % 9);
    const int pad = static_cast<int>(gen() % 3) * static_cast<int>(gen() % 40);
    const bool upsideDown = gen() % 4 == 0;
    SCOPED_TRACE(::testing::Message() << "layout " << layout << ", " << w << "x" << h << ", pad "
                                      << pad << (upsideDown ? ", upside down" : ""));
    Planes from(gen, layout, w, h, pad, upsideDown);
    std::vector<uint8_t> field(fieldLayoutSize(w, h) + kGuard, kGuardByte);
    fieldFromPicture(from.picture, field.data());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        for (int plane = 0; plane < 3; ++plane) {
          ASSERT_EQ(field[fieldOffset(plane, w, h, x, y)], from.sample(plane, x, y))
              << "plane " << plane << " of pixel " << x << "," << y;
        }
      }
    }
    // The rounding bytes of the last group are zero; nothing lies beyond.
    const size_t luma = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t pair = luma / 2; pair < ((luma + 15) & ~size_t{15}) / 2; ++pair) {
      ASSERT_EQ(field[luma + 16 * (pair / 8) + pair % 8], 0) << "rounding pair " << pair;
      ASSERT_EQ(field[luma + 16 * (pair / 8) + pair % 8 + 8], 0) << "rounding pair " << pair;
    }
    ASSERT_EQ(field[fieldLayoutSize(w, h)], kGuardByte);

    // Back into another picture: every pixel as the field holds it, the
    // lines' padding untouched.
    for (uint8_t& b : field) b = static_cast<uint8_t>(gen());
    Planes to(gen, layout, w, h, pad, upsideDown);
    Planes before = to;
    pictureFromField(field.data(), to.picture);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        for (int plane = 0; plane < 3; ++plane) {
          ASSERT_EQ(to.sample(plane, x, y), field[fieldOffset(plane, w, h, x, y)])
              << "plane " << plane << " of pixel " << x << "," << y;
        }
      }
    }
    for (int p = 0; p < 3; ++p) {
      const size_t line = to.bytes[p].empty() ? 0 : to.bytes[p].size() / static_cast<size_t>(h);
      for (size_t at = 0; at < to.bytes[p].size(); ++at) {
        if (at % line >= line - static_cast<size_t>(pad)) {
          ASSERT_EQ(to.bytes[p][at], before.bytes[p][at]) << "padding byte " << at;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, FieldLines, vxtest::kSimdLevels, vxtest::simdLevelName);

}  // namespace
