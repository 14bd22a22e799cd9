// Mapped rows: the unplanned copy and the planned replay (both replay
// kernels where the processor has the shuffles) against yuv8CopyPixel per
// pixel in run order, on random pictures whose widths are and are not
// multiples of 16, runs at odd positions in both directions, scales from
// heavy reduction to enlargement, and every row of both pictures.
#include "yuv8/yuv8MappedRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/testPictures.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

using vxtest::Picture;

// Destination pixels di, di + step, ... of row 0 from the source columns in
// srcIndex (-1: skipped).
struct Mapping {
  std::vector<int32_t> srcIndex;
  int32_t di = 0, step = 1;
};

// The copy as defined: one yuv8CopyPixel per pixel, in run order.
void refMappedRow(const ImageView* src, int32_t srcShift, const Mapping& m, const ImageView* dst,
                  int32_t dstShift) {
  for (size_t j = 0; j < m.srcIndex.size(); ++j) {
    if (m.srcIndex[j] < 0) continue;
    yuv8CopyPixel(src, srcShift + m.srcIndex[j], dst,
                  dstShift + m.di + static_cast<int32_t>(j) * m.step);
  }
}

int32_t between(std::mt19937& gen, int32_t lo, int32_t hi) {
  return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
}

// A nearest-neighbour run: n destination columns in row 0 from S source
// columns, either direction on both sides; with skipped pixels at the ends
// and, when asked, inside.
Mapping randomMapping(std::mt19937& gen, int32_t srcWidth, int32_t dstWidth, bool innerSkips) {
  Mapping m;
  const int32_t n = between(gen, 1, dstWidth), S = between(gen, 1, srcWidth);
  m.step = between(gen, 0, 1) ? 1 : -1;
  m.di = m.step > 0 ? between(gen, 0, dstWidth - n) : between(gen, n - 1, dstWidth - 1);
  const int32_t ss = between(gen, 0, 1) ? 1 : -1;
  const int32_t sx0 = ss > 0 ? between(gen, 0, srcWidth - S) : between(gen, S - 1, srcWidth - 1);
  for (int32_t j = 0; j < n; ++j) m.srcIndex.push_back(sx0 + ss * (j * S / n));
  const int32_t cut = between(gen, 0, 3);
  for (int32_t j = 0; j < n && j < cut; ++j) m.srcIndex[static_cast<size_t>(j)] = -1;
  for (int32_t j = n - 1; j >= 0 && j >= n - between(gen, 0, 3); --j) {
    m.srcIndex[static_cast<size_t>(j)] = -1;
  }
  if (innerSkips) {
    for (auto& s : m.srcIndex) {
      if (between(gen, 0, 5) == 0) s = -1;
    }
  }
  return m;
}

const int32_t kSourceWidths[] = {720, 256, 100, 64, 47, 33, 16, 3, 1};
const int32_t kDestinationWidths[] = {720, 100, 48, 32, 31, 17, 16, 2, 1};

template <size_t N>
int32_t pick(std::mt19937& gen, const int32_t (&widths)[N]) {
  return widths[between(gen, 0, static_cast<int32_t>(N) - 1)];
}

TEST(MappedRow, MatchesPixelByPixelCopiesWithSkips) {
  std::mt19937 gen(3);
  for (int round = 0; round < 600; ++round) {
    Picture src(pick(gen, kSourceWidths), between(gen, 1, 4));
    Picture dst(pick(gen, kDestinationWidths), between(gen, 1, 4));
    src.fillRandom(static_cast<uint32_t>(round));
    dst.fillRandom(static_cast<uint32_t>(round + 5000));
    const Mapping m = randomMapping(gen, src.view.width, dst.view.width, round % 2 == 0);
    const int32_t srcShift = between(gen, 0, src.view.height - 1) * src.view.width;
    const int32_t dstShift = between(gen, 0, dst.view.height - 1) * dst.view.width;
    Picture expected = dst;
    const Picture before = src;
    refMappedRow(&src.view, srcShift, m, &expected.view, dstShift);
    yuv8CopyMappedRow(src.view.data, src.lumaSize(), srcShift, m.srcIndex.data(), dst.view.data,
                      dst.lumaSize(), dstShift + m.di, m.step,
                      static_cast<int32_t>(m.srcIndex.size()));
    ASSERT_EQ(dst.bytes, expected.bytes) << "round " << round;
    ASSERT_EQ(src.bytes, before.bytes) << "round " << round;
  }
}

// Which kinds of chunk the random plans held, so that every replay branch
// is known to have been compared.
struct ChunkKinds {
  int windows[9] = {};
  int contiguous = 0, partial = 0;
  void count(const Yuv8GatherChunk* chunks, const Yuv8GatherCounts& counts) {
    for (int32_t k = 0; k < counts.chunks; ++k) {
      ++windows[chunks[k].windows];
      contiguous += chunks[k].contiguous;
      partial += chunks[k].partial;
    }
  }
};

// Plans one run (its source columns relative to a random bias, as a caller
// working in area columns has them) and replays it on every pair of rows,
// with the kernel the processor chose and with the plain one.
TEST(PlannedRow, EveryRowMatchesPixelByPixelCopies) {
  std::mt19937 gen(8);
  const auto plan = std::make_unique<Yuv8MappedRowPlan>();
  ChunkKinds kinds;
  for (int round = 0; round < 300; ++round) {
    Picture src(pick(gen, kSourceWidths), between(gen, 1, 5));
    Picture dst(pick(gen, kDestinationWidths), between(gen, 1, 5));
    src.fillRandom(static_cast<uint32_t>(round));
    const Mapping m = randomMapping(gen, src.view.width, dst.view.width, /*innerSkips=*/false);
    int32_t lowest = src.view.width;
    for (const int32_t s : m.srcIndex) lowest = s < 0 ? lowest : std::min(lowest, s);
    const int32_t bias = between(gen, 0, lowest);
    std::vector<int32_t> relative = m.srcIndex;
    for (auto& s : relative) s = s < 0 ? -1 : s - bias;
    const bool planned = yuv8PlanMappedRow(plan.get(), relative.data(), bias, m.di, m.step,
                                           static_cast<int32_t>(relative.size())) != 0;
    const bool anyCopied = plan->count > 0;
    ASSERT_EQ(planned, anyCopied) << "round " << round;
    if (!planned) continue;
    kinds.count(plan->luma, plan->lumaCounts);
    kinds.count(plan->chroma, plan->chromaCounts);
    const int32_t chosen = plan->shuffle;
    for (int32_t sy = 0; sy < src.view.height; ++sy) {
      for (int32_t dy = 0; dy < dst.view.height; ++dy) {
        const int32_t srcShift = sy * src.view.width, dstShift = dy * dst.view.width;
        Picture expected(dst.view.width, dst.view.height);
        expected.fillRandom(static_cast<uint32_t>(round * 100 + sy * 10 + dy));
        refMappedRow(&src.view, srcShift, m, &expected.view, dstShift);
        for (int32_t shuffle = chosen; shuffle >= 0; --shuffle) {
          plan->shuffle = shuffle;
          Picture out(dst.view.width, dst.view.height);
          out.fillRandom(static_cast<uint32_t>(round * 100 + sy * 10 + dy));
          yuv8CopyPlannedRow(plan.get(), src.view.data, src.lumaSize(), srcShift, out.view.data,
                             out.lumaSize(), dstShift);
          ASSERT_EQ(out.bytes, expected.bytes)
              << "round " << round << " rows " << sy << ", " << dy << " shuffle " << shuffle;
        }
        plan->shuffle = chosen;
      }
    }
  }
  for (int w : {0, 1, 2, 4, 8}) EXPECT_GT(kinds.windows[w], 0) << w << " windows";
  EXPECT_GT(kinds.contiguous, 0);
  EXPECT_GT(kinds.partial, 0);
}

TEST(PlannedRow, LeavesOutSkippedEndsAndRefusesInnerSkips) {
  const auto plan = std::make_unique<Yuv8MappedRowPlan>();
  const int32_t ends[] = {-1, -1, 5, 6, 7, -1};
  EXPECT_EQ(yuv8PlanMappedRow(plan.get(), ends, 100, 40, -1, 6), 1);
  EXPECT_EQ(plan->count, 3);
  EXPECT_EQ(plan->dstFirst, 38);
  EXPECT_EQ(plan->source[0], 105);
  EXPECT_EQ(plan->source[2], 107);
  const int32_t inner[] = {3, -1, 4}, none[] = {-1, -1};
  EXPECT_EQ(yuv8PlanMappedRow(plan.get(), inner, 0, 0, 1, 3), 0);
  EXPECT_EQ(plan->count, 0);
  EXPECT_EQ(yuv8PlanMappedRow(plan.get(), none, 0, 0, 1, 2), 0);
  const std::vector<int32_t> tooLong(YUV8_ROW_PLAN_PIXELS + 1, 0);
  EXPECT_EQ(yuv8PlanMappedRow(plan.get(), tooLong.data(), 0, 0, 1, YUV8_ROW_PLAN_PIXELS + 1), 0);
  EXPECT_EQ(plan->count, 0);
}

}  // namespace
