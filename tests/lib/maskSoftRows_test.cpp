// The softened map wipe as the library runs it, at every row width the
// processor has, against its definition: the per-pixel ramp, rendered here
// row by row from the top, on random pictures, maps (noise the picture's
// size, or small maps stretched smooth), areas, fields, softness values and
// directions. Ramps whose weights the vector kernels cannot compute (a ramp
// one level wide, or starting far below 0) lead the random ones.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "effects/mask.h"
#include "effects/maskSoft.h"
#include "tests/support/rowLevels.h"
#include "tests/support/testPictures.h"

namespace {

using vxtest::Picture;

// The field by the definition: the map stretched pixel by pixel, each row
// of the area in turn through the per-pixel ramp.
void referenceField(const MaskMap& map, int32_t N, int32_t n, const Picture& incoming,
                    const Picture& outgoing, Picture* work, const ImageArea& area, int32_t softness,
                    int32_t invert) {
  const int32_t w = work->view.width, h = work->view.height;
  std::vector<uint8_t> scaled(static_cast<size_t>(w * h));
  MaskScale scale;
  maskScaleOf(w, h, map.width, map.height, &scale);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      MaskPoint point;
      maskLocate(&scale, x, y, &point);
      scaled[static_cast<size_t>(y * w + x)] = maskSample(map.values, &scale, &point);
    }
  }
  const Picture& a = invert ? outgoing : incoming;
  const Picture& b = invert ? incoming : outgoing;
  AlphaField f;
  f.a = a.bytes.data();
  f.aChroma = f.a + w * h;
  f.b = b.bytes.data();
  f.bChroma = f.b + w * h;
  f.mask = scaled.data();
  f.work = work->bytes.data();
  f.workChroma = f.work + w * h;
  f.threshold = 255 * (invert ? N - n : n) / N;
  f.bandEnd = f.threshold + 255 / N;
  int32_t weights[256];
  maskRampWeights(f.threshold, f.bandEnd, softness, weights);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    maskSoftRowsReference(f, weights, y * w + area.left, y * w + area.right - 1);
  }
}

using MaskSoftLevels = vxtest::SimdLevelTest;

TEST_P(MaskSoftLevels, RenderTheDefinitionsBytes) {
  std::mt19937 gen(27);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  const int32_t softnesses[] = {1, 2, 3, 50, 100};
  struct Ramp {
    int32_t N, n, softness;
  };
  const Ramp looked[] = {{300, 150, 1}, {2, 0, 255}, {2, 2, 255}};
  for (int round = 0; round < 300; ++round) {
    const int32_t w = pick(0, 4) ? pick(1, 90) : pick(91, 400), h = pick(1, 24);
    const bool noise = pick(0, 1);
    const int32_t mapWidth = noise ? w : pick(2, 40), mapHeight = noise ? h : pick(2, 30);
    std::vector<uint8_t> values(static_cast<size_t>(mapWidth * mapHeight));
    for (auto& v : values) v = static_cast<uint8_t>(gen());
    const MaskMap map = {values.data(), mapWidth, mapHeight};
    Picture in0(w, h), in1(w, h), work(w, h);
    in0.fillRandom(static_cast<uint32_t>(3 * round));
    in1.fillRandom(static_cast<uint32_t>(3 * round + 1));
    work.fillRandom(static_cast<uint32_t>(3 * round + 2));
    const int32_t x = pick(0, 2) ? pick(0, w - 1) : 0, y = pick(0, h - 1);
    work.setArea(x, y, pick(0, 2) ? pick(1, w - x) : w - x, pick(1, h - y));
    const ImageArea area = work.area();
    int32_t N = pick(0, 3) ? pick(1, 60) : pick(61, 300), n = pick(0, N);
    int32_t softness = pick(0, 2) ? softnesses[round % 5] : pick(1, 255);
    if (round < 3) {
      N = looked[round].N;
      n = looked[round].n;
      softness = looked[round].softness;
    }
    const int32_t invert = pick(0, 1);
    Picture expected = work;
    referenceField(map, N, n, in1, in0, &expected, area, softness, invert);
    MaskState state = MASK_STATE_INIT;
    ASSERT_EQ(maskRender(&state, &map, 1, 0, N, n, &in1.view, &in0.view, &work.view, &area,
                         softness, invert),
              0);
    maskFreeScaled(&state);
    ASSERT_EQ(work.bytes, expected.bytes)
        << "round " << round << ": " << w << "x" << h << ", map " << mapWidth << "x" << mapHeight
        << ", area " << x << "," << y << " " << area.width << "x" << area.height << ", field " << n
        << " of " << N << ", softness " << softness << ", invert " << invert;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MaskSoftLevels, vxtest::kSimdLevels, vxtest::simdLevelName);

// The plain kernel, which no level may pick, on noise where the kinds
// change from byte to byte and on long runs of one kind.
TEST(MaskSoftRowsC, LeavesTheDefinitionsBytes) {
  std::mt19937 gen(5);
  const int32_t w = 101, h = 7;
  for (int32_t smooth = 0; smooth < 2; ++smooth) {
    Picture a(w, h), b(w, h), work(w, h);
    a.fillRandom(1);
    b.fillRandom(2);
    work.fillRandom(3);
    std::vector<uint8_t> mask(static_cast<size_t>(w * h));
    for (size_t i = 0; i < mask.size(); ++i)
      mask[i] = static_cast<uint8_t>(smooth ? i * 255 / mask.size() : gen());
    Picture expected = work;
    AlphaField f{a.bytes.data(),
                 a.bytes.data() + w * h,
                 b.bytes.data(),
                 b.bytes.data() + w * h,
                 mask.data(),
                 work.bytes.data(),
                 work.bytes.data() + w * h,
                 0,
                 0};
    AlphaField g = f;
    g.work = expected.bytes.data();
    g.workChroma = g.work + w * h;
    for (int32_t softness : {1, 2, 3, 50, 100, 255}) {
      int32_t weights[256];
      maskRampWeights(120, 128, softness, weights);
      MaskRamp ramp;
      maskRampOf(120, 128, softness, &ramp);
      maskSoftRowsC(f, ramp, 3, w * h - 2);
      maskSoftRowsReference(g, weights, 3, w * h - 2);
      ASSERT_EQ(work.bytes, expected.bytes) << "softness " << softness << ", smooth " << smooth;
    }
  }
}

}  // namespace
