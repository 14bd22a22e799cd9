// The alpha engine through alphaRender with masks of the test's own making:
// where pixels fall on the mask, the bilinear sample and its edges, the
// threshold and band of each field, the clamped mean, what is written, and
// when the stretched mask is kept or rebuilt.
#include "effects/alpha.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/randomAlphaCase.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8Crop.h"
#include "yuv8/yuv8fastcopyline.h"

extern "C" void* __real_malloc(size_t size);
namespace {
int failNextMallocs = 0;
int maskBuilds = 0;  // allocations asked for: the engine allocates only to build a stretched mask
}  // namespace

// Link-time seam: the stretched mask's allocation can be counted and made to fail.
extern "C" void* __wrap_malloc(size_t size) {
  ++maskBuilds;
  if (failNextMallocs > 0) {
    --failNextMallocs;
    return nullptr;
  }
  return __real_malloc(size);
}

namespace {

using vxtest::Picture;

std::vector<uint8_t> randomMask(uint32_t seed) {
  std::vector<uint8_t> mask(ALPHA_MASK_SIZE);
  std::mt19937 gen(seed);
  for (auto& b : mask) b = static_cast<uint8_t>(gen());
  return mask;
}

// Two inputs and a work picture already holding input 0, as the driver hands them over.
struct Scene {
  Picture input0, input1, work;
  explicit Scene(int32_t w, int32_t h, uint8_t fill0 = 60, uint8_t fill1 = 200)
      : input0(w, h, fill0), input1(w, h, fill1), work(w, h, fill0) {}
  void setArea(int32_t x, int32_t y, int32_t aw, int32_t ah) {
    input0.setArea(x, y, aw, ah);
    input1.setArea(x, y, aw, ah);
    work.setArea(x, y, aw, ah);
  }
  int32_t render(AlphaState& state, const uint8_t* mask, int32_t N, int32_t n,
                 int32_t reverse = 0) {
    const ImageArea area = input0.area();
    return alphaRender(&state, mask, 0, N, n, &input1.view, &input0.view, &work.view, &area,
                       reverse);
  }
};

class AlphaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    maskBuilds = 0;
    failNextMallocs = 0;
    mask = randomMask(7);
    testMask = mask.data();
  }
  void TearDown() override { alphaFreeMask(&state); }
  std::vector<uint8_t> mask;
  const uint8_t* testMask = nullptr;  // what the module hands the engine
  AlphaState state = ALPHA_STATE_INIT;
};

TEST_F(AlphaTest, WorkedExamplePositionsOnA720x288Picture) {
  AlphaScale scale;
  alphaScaleOf(720, 288, &scale);
  EXPECT_EQ(scale.sx, 2526u);
  EXPECT_EQ(scale.sy, 1263u);
  EXPECT_EQ(scale.stride, 285u);
  struct Case {
    int32_t x, y;
    uint32_t mx, fx, my, fy;
  };
  const Case cases[] = {{1, 0, 0, 405, 0, 0}, {3, 0, 1, 192, 0, 0}, {719, 287, 284, 655, 227, 242}};
  for (const Case& c : cases) {
    AlphaPoint p;
    alphaLocate(&scale, c.x, c.y, &p);
    EXPECT_EQ(p.mx, c.mx) << c.x << "," << c.y;
    EXPECT_EQ(p.fx, c.fx) << c.x << "," << c.y;
    EXPECT_EQ(p.my, c.my) << c.x << "," << c.y;
    EXPECT_EQ(p.fy, c.fy) << c.x << "," << c.y;
  }
}

TEST_F(AlphaTest, FractionsEqualThePlainFormulaWhereItFits) {
  for (int32_t w : {57, 720, 1920, 4194}) {
    AlphaScale scale;
    alphaScaleOf(w, w, &scale);
    for (int32_t x = 0; x < w; ++x) {
      AlphaPoint p;
      alphaLocate(&scale, x, x, &p);
      const uint32_t ux = static_cast<uint32_t>(x);
      ASSERT_EQ(p.mx, 1000u * ux / scale.sx);
      ASSERT_EQ(p.fx, 1024000u * ux / scale.sx - 1024u * p.mx) << w << " " << x;
      ASSERT_LE(p.mx, 284u);
    }
  }
}

TEST_F(AlphaTest, SampleIsPlainBilinearAwayFromTheBottomEdge) {
  for (auto [w, h] : {std::pair{720, 288}, std::pair{1920, 540}, std::pair{285, 228}}) {
    AlphaScale scale;
    alphaScaleOf(w, h, &scale);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        AlphaPoint p;
        alphaLocate(&scale, x, y, &p);
        const uint32_t k = p.my * 285 + p.mx;
        if (k + 286 >= ALPHA_MASK_SIZE) continue;
        const uint32_t plain = ((1024 - p.fy) * ((1024 - p.fx) * mask[k] + p.fx * mask[k + 1]) +
                                p.fy * ((1024 - p.fx) * mask[k + 285] + p.fx * mask[k + 286])) >>
                               20;
        ASSERT_EQ(alphaSample(mask.data(), &scale, &p), plain)
            << w << "x" << h << " " << x << "," << y;
        if (w == 285) {
          ASSERT_EQ(plain, mask[k]) << "a mask-sized picture takes the mask as it is";
        }
      }
    }
  }
}

TEST_F(AlphaTest, NeverReadsOutsideTheMask) {
  // The mask is all 0 and followed by 255s: any byte read beyond it shows.
  std::vector<uint8_t> guarded(ALPHA_MASK_SIZE + 4096, 255);
  std::fill_n(guarded.begin(), ALPHA_MASK_SIZE, 0);
  testMask = guarded.data();
  for (auto [w, h] : {std::pair{720, 288}, std::pair{1920, 540}, std::pair{1, 300},
                      std::pair{3, 229}, std::pair{5, 1000}, std::pair{57, 228}}) {
    alphaFreeMask(&state);
    Scene s(w, h);
    ASSERT_EQ(s.render(state, testMask, 10, 5), 0);
    for (int32_t i = 0; i < w * h; ++i)
      ASSERT_EQ(state.alphaScaledMask[i], 0) << w << "x" << h << " " << i;
  }
}

TEST_F(AlphaTest, LastMaskRowStandsInForTheRowBelowIt) {
  std::fill(mask.begin(), mask.end(), 0);
  std::fill(mask.end() - 285, mask.end(), 200);
  Scene s(720, 288);
  ASSERT_EQ(s.render(state, testMask, 10, 5), 0);
  AlphaScale scale;
  alphaScaleOf(720, 288, &scale);
  int bottomPixels = 0;
  for (int32_t y = 0; y < 288; ++y) {
    for (int32_t x = 0; x < 720; ++x) {
      AlphaPoint p;
      alphaLocate(&scale, x, y, &p);
      if (p.my != 227) continue;
      ++bottomPixels;
      ASSERT_EQ(state.alphaScaledMask[y * 720 + x], 200) << x << "," << y;
    }
  }
  EXPECT_EQ(bottomPixels, 720);  // only the last picture row lies on mask row 227
}

enum Shows { kInput1, kMean, kInput0 };

struct ThresholdCase {
  int32_t N, n, reverse;
  uint8_t m;
  Shows shows;
};

class AlphaThresholdTest : public AlphaTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(AlphaThresholdTest, FieldShowsInputOrMeanByMaskValue) {
  const ThresholdCase c = GetParam();
  std::fill(mask.begin(), mask.end(), c.m);
  Scene s(16, 4);  // input 0 all 60, input 1 all 200: the mean is 130
  ASSERT_EQ(s.render(state, testMask, c.N, c.n, c.reverse), 0);
  const uint8_t expected = c.shows == kInput1 ? 200 : c.shows == kMean ? 130 : 60;
  for (uint8_t b : s.work.bytes) ASSERT_EQ(b, expected);
}

// With N = 10 the thresholds run 0, 25, 51, 76, 102, 127, 153, 178, 204, 229,
// 255 and the band is 25; with N = 1 they are 0 and 255 with band 255; from
// N = 256 on the band is 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, AlphaThresholdTest,
    ::testing::Values(ThresholdCase{10, 0, 0, 0, kMean}, ThresholdCase{10, 0, 0, 24, kMean},
                      ThresholdCase{10, 0, 0, 25, kInput0}, ThresholdCase{10, 1, 0, 26, kMean},
                      ThresholdCase{10, 1, 0, 50, kInput0}, ThresholdCase{10, 2, 0, 50, kInput1},
                      ThresholdCase{10, 4, 0, 101, kInput1}, ThresholdCase{10, 4, 0, 102, kMean},
                      ThresholdCase{10, 4, 0, 126, kMean}, ThresholdCase{10, 4, 0, 127, kInput0},
                      ThresholdCase{10, 9, 0, 253, kMean}, ThresholdCase{10, 9, 0, 254, kInput0},
                      ThresholdCase{10, 10, 0, 254, kInput1}, ThresholdCase{10, 10, 0, 255, kMean},
                      ThresholdCase{1, 0, 0, 0, kMean}, ThresholdCase{1, 0, 0, 254, kMean},
                      ThresholdCase{1, 0, 0, 255, kInput0}, ThresholdCase{1, 1, 0, 254, kInput1},
                      ThresholdCase{1, 1, 0, 255, kMean}, ThresholdCase{256, 0, 0, 0, kInput0},
                      ThresholdCase{256, 128, 0, 126, kInput1},
                      ThresholdCase{256, 128, 0, 127, kInput0},
                      ThresholdCase{300, 300, 0, 254, kInput1},
                      ThresholdCase{300, 300, 0, 255, kInput0},
                      // Reverse: T falls from 255 to 0 and the inputs change roles.
                      ThresholdCase{10, 0, 1, 254, kInput0}, ThresholdCase{10, 0, 1, 255, kMean},
                      ThresholdCase{10, 6, 1, 101, kInput0}, ThresholdCase{10, 6, 1, 102, kMean},
                      ThresholdCase{10, 6, 1, 127, kInput1}, ThresholdCase{10, 10, 1, 24, kMean},
                      ThresholdCase{10, 10, 1, 25, kInput1}));

TEST_F(AlphaTest, MeanIsClampedWhileCopiesKeepTheirValues) {
  // A mask-sized picture takes the mask unstretched: the left half changes
  // over first (m = 0), the right half is in the band at field 5 of 10.
  for (int32_t i = 0; i < ALPHA_MASK_SIZE; ++i) mask[i] = i % 285 < 100 ? 0 : 128;
  Scene s(285, 228);
  const YuvTriple out0 = {4, 250, 8}, in1 = {10, 250, 2};
  for (int32_t i = 0; i < 285 * 228; ++i) {
    yuv8PutPixel(&s.input0.view, i, &out0);
    yuv8PutPixel(&s.work.view, i, &out0);
    yuv8PutPixel(&s.input1.view, i, &in1);
  }
  ASSERT_EQ(s.render(state, testMask, 10, 5), 0);
  for (int32_t y = 0; y < 228; ++y) {
    const int32_t copied = y * 285 + 10, blended = y * 285 + 200;
    YuvTriple c, b;
    yuv8GetPixel(&s.work.view, copied, &c);
    yuv8GetPixel(&s.work.view, blended, &b);
    ASSERT_EQ(c.y, 10);
    ASSERT_EQ(c.u, 250);
    ASSERT_EQ(c.v, 2);
    ASSERT_EQ(b.y, 16) << "mean 7 clamped";
    ASSERT_EQ(b.u, 240) << "mean 250 clamped";
    ASSERT_EQ(b.v, 16) << "mean 5 clamped";
  }
}

TEST_F(AlphaTest, WritesNothingOutsideTheAreaButSharedChromaPairs) {
  // Odd left column and even last column: both edge pairs are shared with
  // pixels outside. The work picture holds only the sentinel.
  Scene s(40, 8);
  s.input0.fillRandom(1);
  s.input1.fillRandom(2);
  s.work = Picture(40, 8);
  s.setArea(3, 2, 10, 3);
  const Picture input0 = s.input0, input1 = s.input1;
  ASSERT_EQ(s.render(state, testMask, 10, 5), 0);

  std::vector<bool> pairTouched(s.work.bytes.size(), false);
  for (int32_t y = 2; y < 5; ++y)
    for (int32_t x = 3; x < 13; ++x) pairTouched[s.work.chromaOffset(y * 40 + x)] = true;
  for (int32_t i = 0; i < 40 * 8; ++i) {
    const bool inside = i % 40 >= 3 && i % 40 < 13 && i / 40 >= 2 && i / 40 < 5;
    if (!inside) {
      EXPECT_EQ(s.work.bytes[i], vxtest::kSentinel) << "luma " << i;
    }
    const size_t u = s.work.chromaOffset(i);
    if (!pairTouched[u]) {
      EXPECT_EQ(s.work.bytes[u], vxtest::kSentinel) << "U of " << i;
      EXPECT_EQ(s.work.bytes[u + 8], vxtest::kSentinel) << "V of " << i;
    }
  }
  EXPECT_NE(s.work.chromaU(2 * 40 + 2), vxtest::kSentinel) << "pair shared with column 2";
  EXPECT_NE(s.work.chromaU(2 * 40 + 13), vxtest::kSentinel) << "pair shared with column 13";
  EXPECT_EQ(s.input0.bytes, input0.bytes);
  EXPECT_EQ(s.input1.bytes, input1.bytes);
}

struct Request {
  int32_t w, h, x, y, aw, ah, reverse;
};

struct CacheCase {
  const char* name;
  Request first, second;
  bool freeBetween;
  bool rebuilds;
};

class AlphaCacheTest : public AlphaTest, public ::testing::WithParamInterface<CacheCase> {};

// What the stretched mask holds for a request, from a build of its own.
std::vector<uint8_t> freshScaledMask(const uint8_t* mask, const Request& r) {
  AlphaState fresh = ALPHA_STATE_INIT;
  Scene s(r.w, r.h);
  s.setArea(r.x, r.y, r.aw, r.ah);
  EXPECT_EQ(s.render(fresh, mask, 10, 3, r.reverse), 0);
  std::vector<uint8_t> scaled(fresh.alphaScaledMask, fresh.alphaScaledMask + r.w * r.h);
  alphaFreeMask(&fresh);
  return scaled;
}

TEST_P(AlphaCacheTest, StretchedMaskIsKeptOnlyForTheSameRequest) {
  const CacheCase c = GetParam();
  const std::vector<uint8_t> expected = freshScaledMask(testMask, c.second);
  maskBuilds = 0;

  Scene a(c.first.w, c.first.h);
  a.setArea(c.first.x, c.first.y, c.first.aw, c.first.ah);
  ASSERT_EQ(a.render(state, testMask, 10, 3, c.first.reverse), 0);
  if (c.freeBetween) alphaFreeMask(&state);
  Scene b(c.second.w, c.second.h);
  b.setArea(c.second.x, c.second.y, c.second.aw, c.second.ah);
  ASSERT_EQ(b.render(state, testMask, 10, 4, c.second.reverse), 0);

  EXPECT_EQ(maskBuilds, c.rebuilds ? 2 : 1);
  for (int32_t y = c.second.y; y < c.second.y + c.second.ah; ++y)
    for (int32_t x = c.second.x; x < c.second.x + c.second.aw; ++x) {
      const int32_t i = y * c.second.w + x;
      ASSERT_EQ(state.alphaScaledMask[i], expected[static_cast<size_t>(i)]) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AlphaCacheTest,
    ::testing::Values(
        CacheCase{
            "SameRequest", {64, 32, 0, 0, 64, 32, 0}, {64, 32, 0, 0, 64, 32, 0}, false, false},
        CacheCase{"EndBetween", {64, 32, 0, 0, 64, 32, 0}, {64, 32, 0, 0, 64, 32, 0}, true, true},
        CacheCase{
            "ReverseSwitched", {64, 32, 0, 0, 64, 32, 0}, {64, 32, 0, 0, 64, 32, 1}, false, true},
        CacheCase{
            "AnotherArea", {64, 32, 0, 0, 20, 10, 0}, {64, 32, 30, 12, 20, 10, 0}, false, true},
        CacheCase{"SameSizeOtherShape",
                  {64, 32, 0, 0, 64, 32, 0},
                  {32, 64, 0, 0, 32, 64, 0},
                  false,
                  true}),
    [](const ::testing::TestParamInfo<CacheCase>& row) { return row.param.name; });

// Two users of the engine, each with its own state, keep their own stretched
// masks: alternating between them builds each only once.
TEST_F(AlphaTest, EachStateKeepsItsOwnStretchedMask) {
  AlphaState other = ALPHA_STATE_INIT;
  Scene a(64, 32), b(32, 64);
  for (int32_t n = 0; n < 3; ++n) {
    ASSERT_EQ(a.render(state, testMask, 10, n), 0);
    ASSERT_EQ(b.render(other, testMask, 10, n), 0);
  }
  EXPECT_EQ(maskBuilds, 2);
  EXPECT_EQ(state.alphaScaledSize, 64 * 32);
  EXPECT_EQ(other.alphaScaledSize, 32 * 64);
  alphaFreeMask(&other);
  EXPECT_EQ(other.alphaScaledMask, nullptr);
  EXPECT_NE(state.alphaScaledMask, nullptr) << "freeing one state leaves the other's mask";
}

TEST_F(AlphaTest, ReverseMirrorsTheMaskTopToBottom) {
  const std::vector<uint8_t> forward = freshScaledMask(testMask, {90, 70, 0, 0, 90, 70, 0});
  const std::vector<uint8_t> mirrored = freshScaledMask(testMask, {90, 70, 0, 0, 90, 70, 1});
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 90; ++x)
      ASSERT_EQ(mirrored[static_cast<size_t>(y * 90 + x)],
                forward[static_cast<size_t>((69 - y) * 90 + x)]);
}

// Rows and pairs written once each, against the reference: random sizes
// (width 1, odd, not a multiple of 16), inputs taller than the work picture,
// areas touching any edge, any field of short and long uses, both directions.
TEST_F(AlphaTest, MatchesThePixelByPixelFieldOnRandomPicturesAndAreas) {
  std::mt19937 gen(21);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 600; ++round) {
    const int32_t w = pick(1, 50), h = pick(1, 12);
    vxtest::checkRandomAlphaCase(gen, round, w, h, &state, testMask);
    if (HasFatalFailure()) return;
  }
}

TEST_F(AlphaTest, FailureToMakeTheStretchedMaskLeavesWorkUntouched) {
  Scene s(48, 16);
  s.work.fillRandom(3);
  const std::vector<uint8_t> before = s.work.bytes;

  failNextMallocs = 1;
  EXPECT_EQ(s.render(state, testMask, 10, 5), 1);
  EXPECT_EQ(state.alphaScaledMask, nullptr);
  EXPECT_EQ(state.alphaScaledSize, 0);
  EXPECT_EQ(s.work.bytes, before);

  testMask = nullptr;  // the module has no mask to give
  EXPECT_EQ(s.render(state, testMask, 10, 5), 1);
  EXPECT_EQ(s.work.bytes, before);

  testMask = mask.data();
  EXPECT_EQ(s.render(state, testMask, 10, 5), 0) << "the next render tries again";
  EXPECT_EQ(state.alphaScaledSize, 48 * 16);
}

}  // namespace
