// Fall-down: the motion of each field and where input 0's pixels land.
#include "effects/falldown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "effects/falldownKernels.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8Cpu.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

extern "C" void* __real_malloc(size_t size);
namespace {
bool failMalloc = false;
int mallocsLeft = -1;  // when not negative, the allocations that may still succeed
}  // namespace

// Link-time seam: allocations can be made to fail, all of them or all after
// the first few.
extern "C" void* __wrap_malloc(size_t size) {
  if (failMalloc || mallocsLeft == 0) return nullptr;
  if (mallocsLeft > 0) --mallocsLeft;
  return __real_malloc(size);
}

namespace {

using vxtest::kSentinel;
using vxtest::Picture;

struct MotionCase {
  std::string name;
  int32_t N, n;
  float u, theta;
  int32_t S, C, yOff;
};

class FalldownMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(FalldownMotionTest, MatchesTheWorkedNumbers) {
  const MotionCase& c = GetParam();
  FalldownMotion m;
  falldownMotion(0, c.N, c.n, 288, &m);
  EXPECT_NEAR(m.u, c.u, 5e-7);
  EXPECT_NEAR(m.theta, c.theta, 5e-7);
  EXPECT_EQ(m.S, c.S);
  EXPECT_EQ(m.C, c.C);
  EXPECT_EQ(m.yOff, c.yOff);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FalldownMotionTest,
    ::testing::Values(MotionCase{"N25First", 25, 0, 0.9555556f, 1.3546795f, 1000, -219, 0},
                      MotionCase{"N25Field12", 25, 12, 0.4222222f, 0.6781529f, 642, -797, 0},
                      MotionCase{"N25LastSwing", 25, 21, 0.0222222f, 0.4251658f, 422, -932, 0},
                      MotionCase{"N25FirstDrop", 25, 22, -0.0222222f, 0.4f, 398, -943, 4},
                      MotionCase{"N25Field23", 25, 23, -0.0666666f, 0.4f, 398, -943, 38},
                      MotionCase{"N25Field24", 25, 24, -0.1111111f, 0.4f, 398, -943, 102},
                      MotionCase{"N25Last", 25, 25, -0.1555556f, 0.4f, 398, -943, 189},
                      MotionCase{"N10Field9SwingsAtZero", 10, 9, 0.0f, 0.4f, 398, -943, 0},
                      MotionCase{"N10Last", 10, 10, -0.1f, 0.4f, 398, -943, 84},
                      MotionCase{"N4LastStillSwings", 4, 4, 0.0f, 0.4f, 398, -943, 0},
                      MotionCase{"N100Last", 100, 100, -0.1882353f, 0.4f, 398, -943, 261}),
    [](const ::testing::TestParamInfo<MotionCase>& p) { return p.param.name; });

TEST(FalldownMotion, RoundsTheSwingFactorAndAngleToFloats) {
  FalldownMotion m;
  falldownMotion(0, 25, 12, 288, &m);
  EXPECT_FLOAT_EQ(m.q, 0.4193945f);
  EXPECT_EQ(m.theta, 0.67815292f);
  falldownMotion(0, 25, 24, 288, &m);
  EXPECT_EQ(m.theta, 0.4f);  // the float nearest 0.4, not the double
}

// A 720 x 288 area at (8, 2) of 736 x 292 pictures, rendered into a
// sentinel-filled work picture.
class FalldownRenderTest : public ::testing::Test {
 protected:
  FalldownRenderTest() : input0(736, 292), input1(736, 292), out(736, 292) {
    input0.fillRandom(10);
    input1.fillRandom(11);
    input0.setArea(8, 2, 720, 288);
    area = input0.area();
  }
  void render(int32_t N, int32_t n, int32_t side) {
    const Picture before0 = input0, before1 = input1;
    EXPECT_EQ(falldownRender(0, N, n, &input1.view, &input0.view, &out.view, &area, side), 0);
    EXPECT_EQ(input0.bytes, before0.bytes);
    EXPECT_EQ(input1.bytes, before1.bytes);
  }
  // Area-relative linear index.
  int32_t at(int32_t x, int32_t y) const { return (area.top + y) * 736 + area.left + x; }
  uint8_t luma(const Picture& p, int32_t x, int32_t y) const {
    return p.bytes[static_cast<size_t>(at(x, y))];
  }
  uint8_t u(Picture& p, int32_t x, int32_t y) const { return p.chromaU(at(x, y)); }
  uint8_t v(Picture& p, int32_t x, int32_t y) const { return p.chromaV(at(x, y)); }

  Picture input0, input1, out;
  ImageArea area;
};

TEST_F(FalldownRenderTest, LeftHingeMapsTheWorkedPixels) {
  render(25, 12, 0);
  EXPECT_EQ(luma(out, 100, 200), luma(input0, 374, 86));
  EXPECT_EQ(luma(out, 101, 200), luma(input0, 375, 85));
  EXPECT_EQ(luma(out, 100, 50), luma(input1, 100, 50));  // source line -8
  EXPECT_EQ(u(out, 100, 50), u(input1, 100, 50));
  EXPECT_EQ(luma(out, 0, 0), luma(input0, 0, 0));  // the hinge stays in place
}

TEST_F(FalldownRenderTest, ChromaPairTakesTheLastCopiedPixelsSource) {
  render(25, 12, 0);
  // (100, 200) and (101, 200) share a pair; the right one is copied last.
  ASSERT_NE(u(input0, 374, 86), u(input0, 375, 85));
  EXPECT_EQ(u(out, 100, 200), u(input0, 375, 85));
  EXPECT_EQ(v(out, 100, 200), v(input0, 375, 85));
  // On line 100 pixel 160 comes from (256, 0) and pixel 161 (source line -1) is not covered.
  EXPECT_EQ(luma(out, 161, 100), luma(input1, 161, 100));
  EXPECT_EQ(luma(out, 160, 100), luma(input0, 256, 0));
  EXPECT_EQ(u(out, 160, 100), u(input0, 256, 0));
  EXPECT_EQ(v(out, 161, 100), v(input0, 256, 0));
}

TEST_F(FalldownRenderTest, RightHingeMirrorsTheColumns) {
  render(25, 12, 1);
  EXPECT_EQ(luma(out, 620, 200), luma(input0, 346, 86));
  EXPECT_EQ(luma(out, 620, 50), luma(input1, 620, 50));
  render(25, 12, 7);  // any value other than 0 hangs from the right
  EXPECT_EQ(luma(out, 620, 200), luma(input0, 346, 86));
}

TEST_F(FalldownRenderTest, DropShowsInputOneAboveTheFallenPicture) {
  render(25, 24, 0);
  EXPECT_EQ(luma(out, 0, 102), luma(input0, 0, 0));
  for (int32_t y = 0; y < 102; ++y) {
    for (int32_t x = 0; x < 720; ++x) {
      ASSERT_EQ(luma(out, x, y), luma(input1, x, y)) << x << ", " << y;
      ASSERT_EQ(u(out, x, y), u(input1, x, y)) << x << ", " << y;
    }
  }
  render(100, 100, 0);
  EXPECT_EQ(luma(out, 0, 261), luma(input0, 0, 0));
  EXPECT_EQ(luma(out, 0, 260), luma(input1, 0, 260));
}

TEST_F(FalldownRenderTest, LeavesEverythingOutsideTheAreaAlone) {
  render(25, 12, 1);
  for (int32_t y = 0; y < 292; ++y) {
    for (int32_t x = 0; x < 736; ++x) {
      const bool inside = x >= 8 && x < 728 && y >= 2 && y < 290;
      if (!inside) {
        ASSERT_EQ(out.luma(x, y), kSentinel) << x << ", " << y;
      }
    }
  }
}

// The plain form of the render: every output pixel asks which pixel of input
// 0 lands on it, copied with yuv8CopyPixel.
void referenceRender(int32_t N, int32_t n, const ImageView* input1, const ImageView* input0,
                     const ImageView* out, const ImageArea* area, int32_t side) {
  const int32_t W = area->width, H = area->height;
  yuv8CopyArea(input1, out, area);
  FalldownMotion m;
  falldownMotion(0, N, n, H, &m);
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const int32_t hx = side == 0 ? x : W - x;
      int32_t sx = ((hx * m.S) >> 10) - ((2 * y * m.C) >> 10);
      const int32_t sy = (((hx * m.C) >> 10) + ((2 * y * m.S) >> 10)) >> 1;
      if (side != 0) sx = W - sx;
      const int32_t dy = y + m.yOff;
      if (sy < 0 || sy >= H || sx < 0 || sx >= W || dy < 0 || dy >= H) continue;
      yuv8CopyPixel(input0, (area->top + sy) * input0->width + area->left + sx, out,
                    (area->top + dy) * out->width + area->left + x);
    }
  }
}

struct AreaCase {
  std::string name;
  int32_t width, height, x, y, w, h;
};

class FalldownAgainstReference : public ::testing::TestWithParam<AreaCase> {};

bool sameKernels(const FalldownKernels& a, const FalldownKernels& b) {
  return a.fillColumns == b.fillColumns && a.findRuns == b.findRuns && a.stage == b.stage &&
         a.drawRun == b.drawRun;
}

// The SIMD levels this build and processor run that choose kernels of their
// own, the widest first.
std::vector<int32_t> levels() {
  std::vector<int32_t> all;
  for (int32_t level = yuv8SimdLevel(); level >= YUV8_SIMD_SSE2; --level) {
    if (all.empty() || !sameKernels(falldownKernelsFor(level), falldownKernelsFor(all.back()))) {
      all.push_back(level);
    }
  }
  return all;
}

// falldownRender with the process held to `level`.
void renderAt(int32_t level, int32_t N, int32_t n, const ImageView* input1, const ImageView* input0,
              const ImageView* out, const ImageArea* area, int32_t side) {
  const int32_t before = yuv8SimdPin(level);
  falldownRender(0, N, n, input1, input0, out, area, side);
  yuv8SimdPin(before);
}

// The comparisons run the AVX2 kernels only if the render chooses them
// where the processor has AVX2, and the plain ones only if a pin reaches
// the render's choice.
TEST(FalldownLevels, RenderTakesTheKernelsOfTheLevelInForce) {
  const FalldownKernels plain = falldownKernelsFor(YUV8_SIMD_SSE2);
  EXPECT_EQ(plain.drawRun, &falldownDrawRunC);
#if defined(YUV8_CPU_DISPATCH)
  const bool avx2 = yuv8CpuHas(YUV8_CPU_AVX2);
  EXPECT_EQ(falldownKernelsInForce().drawRun, avx2 ? &falldownDrawRunAvx2 : &falldownDrawRunC);
  const int32_t before = yuv8SimdPin(YUV8_SIMD_SSSE3);
  EXPECT_TRUE(sameKernels(falldownKernelsInForce(), plain));
  yuv8SimdPin(before);
  EXPECT_EQ(levels().size(), avx2 ? 2u : 1u);
#endif
}

TEST_P(FalldownAgainstReference, EveryByteOfEveryPhaseAndSide) {
  const AreaCase& c = GetParam();
  Picture input0(c.width, c.height), input1(c.width, c.height);
  input0.fillRandom(30);
  input1.fillRandom(31);
  input0.setArea(c.x, c.y, c.w, c.h);
  const ImageArea area = input0.area();
  for (int32_t N : {1, 10, 25}) {
    for (int32_t n : {0, N / 2, N - 1, N}) {
      for (int32_t side : {0, 1}) {
        Picture plain(c.width, c.height);
        referenceRender(N, n, &input1.view, &input0.view, &plain.view, &area, side);
        for (int32_t level : levels()) {
          Picture fast(c.width, c.height);
          renderAt(level, N, n, &input1.view, &input0.view, &fast.view, &area, side);
          ASSERT_EQ(fast.bytes, plain.bytes)
              << "N " << N << " n " << n << " side " << side << " level " << level;
        }
      }
    }
  }
}

// Random sizes, areas, phases and sides: the covered run of every line is
// found by halving, so its ends are checked wherever they fall, and the
// wide kernels' groups of 16 columns meet every alignment and ragged end.
TEST(FalldownRandom, MatchesTheReferenceOnRandomAreasAndFields) {
  std::mt19937 gen(17);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  // Widths that are multiples of 16 and 64 as well as any other.
  const int32_t roundWidths[] = {16, 64, 128, 320};
  for (int round = 0; round < 300; ++round) {
    const int32_t width =
        pick(0, 3) ? pick(1, 70) : (pick(0, 1) ? pick(71, 400) : roundWidths[pick(0, 3)]);
    const int32_t height = pick(1, 40);
    Picture input0(width, height), input1(width, height);
    input0.fillRandom(static_cast<uint32_t>(2 * round));
    input1.fillRandom(static_cast<uint32_t>(2 * round + 1));
    const int32_t x = pick(0, width - 1), y = pick(0, height - 1);
    input0.setArea(x, y, pick(1, width - x), pick(1, height - y));
    const ImageArea area = input0.area();
    const int32_t N = pick(1, 60), n = pick(0, N), side = pick(0, 1);
    Picture plain(width, height);
    referenceRender(N, n, &input1.view, &input0.view, &plain.view, &area, side);
    for (int32_t level : levels()) {
      Picture fast(width, height);
      renderAt(level, N, n, &input1.view, &input0.view, &fast.view, &area, side);
      ASSERT_EQ(fast.bytes, plain.bytes)
          << "round " << round << ": " << width << "x" << height << ", field " << n << " of " << N
          << ", side " << side << ", level " << level;
    }
  }
}

// Whole fields of the sizes hosts use, every field of a short use: long
// runs of whole groups at every angle of the swing and the drop. Widths
// that are not multiples of 16 start consecutive lines at different places
// in their groups of 16 pixels: two (728), eight (722, 854) or sixteen
// (721) of them, each with its own groups.
TEST(FalldownFullSize, EveryFieldMatchesTheReference) {
  for (const auto& [width, height] : {std::pair{720, 288}, std::pair{722, 100}, std::pair{721, 101},
                                      std::pair{728, 48}, std::pair{854, 48}}) {
    Picture input0(width, height), input1(width, height);
    input0.fillRandom(50);
    input1.fillRandom(51);
    input0.setArea(0, 0, width, height);
    const ImageArea area = input0.area();
    for (int32_t n = 0; n <= 30; ++n) {
      Picture plain(width, height);
      referenceRender(30, n, &input1.view, &input0.view, &plain.view, &area, n & 1);
      for (int32_t level : levels()) {
        Picture fast(width, height);
        renderAt(level, 30, n, &input1.view, &input0.view, &fast.view, &area, n & 1);
        ASSERT_EQ(fast.bytes, plain.bytes)
            << width << "x" << height << " field " << n << " level " << level;
      }
    }
  }
}

// Without memory for its column tables the render still gives every byte.
TEST(FalldownWithoutMemory, MatchesTheReferenceInBothModes) {
  Picture input0(101, 40), input1(101, 40);
  input0.fillRandom(40);
  input1.fillRandom(41);
  input0.setArea(3, 2, 95, 37);
  const ImageArea area = input0.area();
  for (int32_t n : {4, 12, 24}) {
    for (int32_t side : {0, 1}) {
      Picture fast(101, 40), plain(101, 40);
      failMalloc = true;
      falldownRender(0, 25, n, &input1.view, &input0.view, &fast.view, &area, side);
      failMalloc = false;
      referenceRender(25, n, &input1.view, &input0.view, &plain.view, &area, side);
      ASSERT_EQ(fast.bytes, plain.bytes) << "n " << n << " side " << side;
    }
  }
}

// Every level against the reference on even widths, multiples of 16 and
// not, with areas that reach the picture's right and bottom edges, for
// many angles (uses of 1 to 40 fields) and the first fields of long uses,
// which swing past upright: the kernels that take input 0's chroma as
// pairs copied per field then read whole groups up to the last source
// lines and columns, and past them where a group's windows run on.
TEST(FalldownEdges, AreasAtThePicturesEdgesMatchTheReference) {
  struct EdgeCase {
    int32_t width, height, x, y, w, h;
  };
  std::vector<std::pair<int32_t, int32_t>> fields;  // N, n
  for (int32_t N = 1; N <= 40; N += 3) {
    for (int32_t n = 0; n <= N; n += 2) fields.emplace_back(N, n);
  }
  for (int32_t N : {200, 400, 1000}) {
    for (int32_t n = 0; n < 3; ++n) fields.emplace_back(N, n);
  }
  for (const EdgeCase& c : {EdgeCase{64, 24, 0, 0, 64, 24}, EdgeCase{98, 30, 2, 6, 96, 24},
                            EdgeCase{130, 17, 0, 3, 130, 14}, EdgeCase{80, 40, 31, 1, 49, 39},
                            EdgeCase{112, 12, 16, 0, 96, 12}, EdgeCase{722, 16, 0, 0, 722, 16},
                            EdgeCase{256, 20, 6, 4, 250, 16}}) {
    Picture input0(c.width, c.height), input1(c.width, c.height);
    input0.fillRandom(60);
    input1.fillRandom(61);
    input0.setArea(c.x, c.y, c.w, c.h);
    const ImageArea area = input0.area();
    // Two pictures for all the renders, refilled each time: thousands of
    // them would crowd a 32-bit address space under the sanitizers.
    Picture plain(c.width, c.height), fast(c.width, c.height);
    for (const auto& [N, n] : fields) {
      for (int32_t side : {0, 1}) {
        std::fill(plain.bytes.begin(), plain.bytes.end(), kSentinel);
        referenceRender(N, n, &input1.view, &input0.view, &plain.view, &area, side);
        for (int32_t level : levels()) {
          std::fill(fast.bytes.begin(), fast.bytes.end(), kSentinel);
          renderAt(level, N, n, &input1.view, &input0.view, &fast.view, &area, side);
          ASSERT_EQ(fast.bytes, plain.bytes)
              << c.width << "x" << c.height << " field " << n << " of " << N << " side " << side
              << " level " << level;
        }
      }
    }
  }
}

// With memory for the column tables but not for what the wider kernels
// make per field (their groups, or the chroma pairs after the groups),
// every level still gives every byte.
TEST(FalldownWithoutMemory, MatchesTheReferenceWhenOnlyTheTablesAreHad) {
  for (int32_t width : {720, 722}) {
    Picture input0(width, 96), input1(width, 96);
    input0.fillRandom(70);
    input1.fillRandom(71);
    input0.setArea(0, 0, width, 96);
    const ImageArea area = input0.area();
    for (int32_t n : {0, 6, 12}) {
      Picture plain(width, 96);
      referenceRender(25, n, &input1.view, &input0.view, &plain.view, &area, 0);
      for (int32_t level : levels()) {
        for (int32_t allowed : {1, 2}) {
          Picture fast(width, 96);
          mallocsLeft = allowed;
          renderAt(level, 25, n, &input1.view, &input0.view, &fast.view, &area, 0);
          mallocsLeft = -1;
          ASSERT_EQ(fast.bytes, plain.bytes)
              << width << " wide, n " << n << " level " << level << ", " << allowed << " mallocs";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Areas, FalldownAgainstReference,
                         ::testing::Values(AreaCase{"WholePicture", 96, 40, 0, 0, 96, 40},
                                           // Pairs shared by the end of one line and the next.
                                           AreaCase{"WholeOddWidth", 97, 30, 0, 0, 97, 30},
                                           // Hung from the right (field 0 of 10), line 8
                                           // covers its last column, whose pair it shares
                                           // with column 0 of line 9, and line 9 is empty:
                                           // line 8 must write the pair itself.
                                           AreaCase{"SharedPairAboveEmptyLine", 13, 10, 0, 0, 13,
                                                    10},
                                           AreaCase{"OddLeftAndWidth", 100, 37, 3, 2, 91, 33},
                                           AreaCase{"TouchingRightAndBottom", 50, 20, 7, 5, 43, 15},
                                           AreaCase{"OneColumn", 20, 12, 5, 1, 1, 10},
                                           AreaCase{"OneLine", 20, 12, 0, 11, 20, 1},
                                           AreaCase{"Empty", 20, 12, 4, 4, 0, 0}),
                         [](const ::testing::TestParamInfo<AreaCase>& p) { return p.param.name; });

}  // namespace
