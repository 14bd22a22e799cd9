// The pixels transition: thresholds, block geometry, the mask's life cycle
// and its failure path, and clipping when a later field's area differs.
#include "effects/pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/randomPixelsCase.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

extern "C" void* __real_malloc(size_t size);
extern "C" int __real_rand(void);
namespace {
bool failMalloc = false;
int randCalls = 0;
}  // namespace

// Link-time seams: allocations can be made to fail, and rand counts its
// calls and returns the call number, so each block's level is its order.
extern "C" void* __wrap_malloc(size_t size) { return failMalloc ? nullptr : __real_malloc(size); }
extern "C" int __wrap_rand(void) { return randCalls++; }

namespace {

using vxtest::Picture;

struct Scene {
  Picture input1, input0, out;
  Scene(int32_t width, int32_t height)
      : input1(width, height, 200), input0(width, height, 100), out(width, height, 100) {}
  int32_t render(PixelsState& state, int32_t N, int32_t n, int32_t blockSize, int32_t x = 0,
                 int32_t y = 0, int32_t aw = -1, int32_t ah = -1) {
    out.setArea(x, y, aw < 0 ? out.view.width : aw, ah < 0 ? out.view.height : ah);
    ImageArea a = out.area();
    return pixelsRender(&state, nullptr, 0, N, n, &input1.view, &input0.view, &out.view, &a,
                        blockSize);
  }
  int countFromInput1() const {
    int count = 0;
    for (int32_t i = 0; i < out.lumaSize(); ++i) count += out.bytes[static_cast<size_t>(i)] == 200;
    return count;
  }
};

class PixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    randCalls = 0;
    failMalloc = false;
  }
  void TearDown() override { pixelsFreeMask(&state); }
  // A 256 x 1 mask holding every level once: the pixels taken from input 1
  // count the threshold.
  void useEveryLevelMask() {
    state.pixelsMask = static_cast<uint8_t*>(malloc(256));
    for (int i = 0; i < 256; ++i) state.pixelsMask[i] = static_cast<uint8_t>(i);
    state.w = 256;
    state.h = 1;
  }
  PixelsState state{};
};

TEST_F(PixelsTest, ThresholdsGrowWithTheFieldIndex) {
  struct Case {
    int32_t N;
    std::vector<std::pair<int32_t, int>> thresholds;  // n, T
  };
  const Case cases[] = {
      {10,
       {{0, 21},
        {1, 42},
        {2, 63},
        {3, 85},
        {4, 106},
        {5, 127},
        {6, 148},
        {7, 170},
        {8, 191},
        {9, 212},
        {10, 233}}},
      {1, {{0, 85}, {1, 170}}},
      {300, {{0, 0}, {300, 254}}},
  };
  for (const Case& c : cases) {
    for (auto [n, T] : c.thresholds) {
      SCOPED_TRACE(testing::Message() << "N=" << c.N << " n=" << n);
      useEveryLevelMask();
      Scene s(256, 1);
      ASSERT_EQ(s.render(state, c.N, n, 16), 0);
      EXPECT_EQ(s.countFromInput1(), T);
      EXPECT_EQ(s.out.bytes[static_cast<size_t>(T)], 100) << "level T keeps input 0";
      pixelsFreeMask(&state);
    }
  }
}

TEST_F(PixelsTest, BlockGeometryAndRandCount) {
  struct Case {
    int32_t blockSize, width, height, draws, blockW, blockH;
  };
  const Case cases[] = {
      {25, 720, 288, 29 * 24, 25, 12},
      {16, 720, 288, 45 * 36, 16, 8},
      {8, 64, 16, 8 * 4, 8, 4},
      {9, 36, 8, 4 * 2, 9, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockSize);
    pixelsFreeMask(&state);
    randCalls = 0;
    const int32_t perRow = (c.width + c.blockSize - 1) / c.blockSize;
    ImageArea a{0, 0, c.width, c.height, c.width, c.height, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(pixelsMakeMask(&state, nullptr, &a, c.blockSize), 1);
    EXPECT_EQ(randCalls, c.draws);
    EXPECT_EQ(state.w, c.width);
    EXPECT_EQ(state.h, c.height);
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        int32_t block = (y / c.blockH) * perRow + x / c.blockW;
        ASSERT_EQ(state.pixelsMask[y * c.width + x], block & 255) << x << "," << y;
      }
  }
}

TEST_F(PixelsTest, BlockSizeBelowTwoIsTreatedAsTwo) {
  ImageArea a{0, 0, 8, 4, 8, 4, 0, 0, 0, 0, 0, 0};
  for (int32_t size : {1, 0, -3}) {
    pixelsFreeMask(&state);
    randCalls = 0;
    ASSERT_EQ(pixelsMakeMask(&state, nullptr, &a, size), 1);
    EXPECT_EQ(randCalls, 4 * 4);
  }
}

TEST_F(PixelsTest, BlockSizeBeyondTheAreaGivesOneBlockQuickly) {
  ImageArea a{0, 0, 8, 4, 8, 4, 0, 0, 0, 0, 0, 0};
  for (int32_t size : {40, 100000, INT32_MAX}) {
    SCOPED_TRACE(size);
    pixelsFreeMask(&state);
    randCalls = 7;
    ASSERT_EQ(pixelsMakeMask(&state, nullptr, &a, size), 1);
    EXPECT_EQ(randCalls, 8);
    for (int32_t i = 0; i < 8 * 4; ++i) ASSERT_EQ(state.pixelsMask[i], 7) << i;
  }
}

TEST_F(PixelsTest, MaskIsBuiltOnceAndRebuiltAfterFree) {
  Scene s(64, 16);
  ASSERT_EQ(s.render(state, 10, 0, 16), 0);
  const int afterFirst = randCalls;
  EXPECT_EQ(afterFirst, 4 * 2);
  ASSERT_EQ(s.render(state, 10, 5, 8), 0);  // a new block size does not rebuild the mask
  EXPECT_EQ(randCalls, afterFirst);
  pixelsFreeMask(&state);
  EXPECT_EQ(state.pixelsMask, nullptr);
  pixelsFreeMask(&state);  // freeing nothing is harmless
  ASSERT_EQ(s.render(state, 10, 5, 16), 0);
  EXPECT_EQ(randCalls, 2 * afterFirst) << "the next mask continues the sequence";
}

TEST_F(PixelsTest, FailingAllocationLeavesNoMaskAndTouchesNothing) {
  Scene s(64, 16);
  failMalloc = true;
  EXPECT_EQ(s.render(state, 10, 3, 16), 1);
  failMalloc = false;
  EXPECT_EQ(state.pixelsMask, nullptr);
  EXPECT_EQ(s.countFromInput1(), 0);
  EXPECT_EQ(s.render(state, 10, 3, 16), 0) << "the next render tries again";
  EXPECT_NE(state.pixelsMask, nullptr);
}

TEST_F(PixelsTest, OddBlockEdgeGivesThePairTheChromaOfInput1) {
  // Block size 9: column 9 starts block 1 while columns 8 and 9 share a pair.
  Scene s(18, 4);
  s.input1.fillRandom(4);
  state.w = 18;
  state.h = 4;
  state.pixelsMask = static_cast<uint8_t*>(malloc(18 * 4));
  for (int32_t i = 0; i < 18 * 4; ++i) state.pixelsMask[i] = (i % 18) < 9 ? 255 : 0;
  ASSERT_EQ(s.render(state, 10, 5, 9), 0);
  for (int32_t y = 0; y < 4; ++y) {
    int32_t i8 = y * 18 + 8;
    EXPECT_EQ(s.out.bytes[static_cast<size_t>(i8)], 100) << "luma of column 8 stays input 0";
    EXPECT_EQ(s.out.chromaU(i8), s.input1.chromaU(i8 + 1));
    EXPECT_EQ(s.out.chromaV(i8), s.input1.chromaV(i8 + 1));
  }
}

// Row copies against the reference: random masks, sizes (width 1, odd, not a
// multiple of 16, wide enough for whole 32-pixel steps after an odd start),
// input 1 taller than the output, areas touching any edge.
TEST_F(PixelsTest, MatchesThePixelByPixelFieldOnRandomPicturesAndAreas) {
  std::mt19937 gen(41);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 1000; ++round) {
    vxtest::checkRandomPixelsField(gen, round, pick(1, 100), pick(1, 10), &state);
    if (HasFatalFailure()) return;
  }
}

// Into an output that does not hold input 0: the bytes of input 0's area
// copied first and then the reference field.
TEST_F(PixelsTest, OverInput0MatchesTheCopyThenTheField) {
  std::mt19937 gen(43);
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  for (int round = 0; round < 1000; ++round) {
    vxtest::checkRandomPixelsOverInput0(gen, round, pick(1, 100), pick(1, 10), &state);
    if (HasFatalFailure()) return;
  }
}

// Width 3: pixels 2 and 3 share a pair across rows 0 and 1. Pixel 2 is
// chosen and pixel 3 is not, so the pair keeps input 1's chroma.
TEST_F(PixelsTest, OverInput0KeepsAPairChosenAtTheEndOfTheRowAbove) {
  Scene s(3, 2);
  s.input1.fillRandom(5);
  s.input0.fillRandom(6);
  state.w = 3;
  state.h = 2;
  state.pixelsMask = static_cast<uint8_t*>(malloc(6));
  const uint8_t levels[6] = {255, 255, 0, 255, 255, 255};
  for (int32_t i = 0; i < 6; ++i) state.pixelsMask[i] = levels[i];
  const ImageArea area = s.out.area();
  ASSERT_EQ(pixelsRenderOverInput0(&state, nullptr, 0, 10, 5, &s.input1.view, &s.input0.view,
                                   &s.out.view, &area, 8),
            0);
  EXPECT_EQ(s.out.chromaU(3), s.input1.chromaU(2));
  EXPECT_EQ(s.out.chromaV(3), s.input1.chromaV(2));
  EXPECT_EQ(s.out.luma(0, 1), s.input0.luma(0, 1));
}

TEST_F(PixelsTest, LaterFieldsAreClippedToTheAreaAndPicture) {
  // The mask is built on a large area; a later field has a smaller one near
  // the picture's edge. Nothing outside the current area may change.
  Scene big(64, 32);
  ASSERT_EQ(big.render(state, 10, 10, 8), 0);
  Scene s(40, 20);
  for (auto& b : s.input1.bytes) b = 200;
  ASSERT_EQ(s.render(state, 1000, 999, 8, 30, 12, 10, 8), 0);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      bool inside = x >= 30 && y >= 12;
      if (!inside) {
        ASSERT_EQ(s.out.luma(x, y), 100) << x << "," << y;
      }
    }
  EXPECT_GT(s.countFromInput1(), 0);
}

}  // namespace
