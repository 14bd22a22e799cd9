// Mapped rows: the unplanned copy and the planned replay (plans made and
// replayed at every level the processor runs, pinned through yuv8SimdPin)
// against yuv8CopyPixel per pixel in run order, on random
// pictures whose widths are and are not multiples of 16 and 64, runs at odd
// positions in both directions, scales from heavy reduction to enlargement,
// and every row of both pictures.
#include "yuv8/yuv8MappedRow.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/rowLevels.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8Cpu.h"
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

const int32_t kSourceWidths[] = {720, 256, 200, 100, 64, 47, 33, 16, 3, 1};
const int32_t kDestinationWidths[] = {720, 192, 130, 100, 48, 32, 31, 17, 16, 2, 1};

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
  void count(const Yuv8MappedRowPlan& plan) {
    count(plan.luma, plan.lumaCounts);
    count(plan.chroma, plan.chromaCounts);
  }
};

// The levels this processor runs, lowest first.
std::vector<int32_t> levelsHere() {
  std::vector<int32_t> levels;
  for (int32_t level = YUV8_SIMD_SSE2; level <= yuv8SimdLevel(); ++level) levels.push_back(level);
  return levels;
}

// Plans one run (its source columns relative to a random bias, as a caller
// working in area columns has them) at every level the processor runs and
// replays it on every pair of rows.
TEST(PlannedRow, EveryRowMatchesPixelByPixelCopies) {
  std::mt19937 gen(8);
  const auto plan = std::make_unique<Yuv8MappedRowPlan>();
  ChunkKinds kinds;
  for (int round = 0; round < 400; ++round) {
    Picture src(pick(gen, kSourceWidths), between(gen, 1, 5));
    Picture dst(pick(gen, kDestinationWidths), between(gen, 1, 5));
    src.fillRandom(static_cast<uint32_t>(round));
    const Mapping m = randomMapping(gen, src.view.width, dst.view.width, /*innerSkips=*/false);
    int32_t lowest = src.view.width;
    for (const int32_t s : m.srcIndex) lowest = s < 0 ? lowest : std::min(lowest, s);
    const int32_t bias = between(gen, 0, lowest);
    std::vector<int32_t> relative = m.srcIndex;
    for (auto& s : relative) s = s < 0 ? -1 : s - bias;
    for (const int32_t level : levelsHere()) {
      const vxtest::SimdPin pin(level);
      const bool planned = yuv8PlanMappedRow(plan.get(), relative.data(), bias, m.di, m.step,
                                             static_cast<int32_t>(relative.size())) != 0;
      const bool anyCopied = plan->count > 0;
      ASSERT_EQ(planned, anyCopied) << "round " << round;
      if (!planned) break;
      kinds.count(*plan);
      for (int32_t sy = 0; sy < src.view.height; ++sy) {
        for (int32_t dy = 0; dy < dst.view.height; ++dy) {
          const int32_t srcShift = sy * src.view.width, dstShift = dy * dst.view.width;
          Picture expected(dst.view.width, dst.view.height);
          expected.fillRandom(static_cast<uint32_t>(round * 100 + sy * 10 + dy));
          refMappedRow(&src.view, srcShift, m, &expected.view, dstShift);
          Picture out(dst.view.width, dst.view.height);
          out.fillRandom(static_cast<uint32_t>(round * 100 + sy * 10 + dy));
          yuv8CopyPlannedRow(plan.get(), src.view.data, src.lumaSize(), srcShift, out.view.data,
                             out.lumaSize(), dstShift);
          ASSERT_EQ(out.bytes, expected.bytes)
              << "round " << round << " rows " << sy << ", " << dy << " level " << level;
        }
      }
    }
  }
  for (int w : {0, 1, 2, 4, 8}) EXPECT_GT(kinds.windows[w], 0) << w << " windows";
  EXPECT_GT(kinds.contiguous, 0);
  EXPECT_GT(kinds.partial, 0);
}

// Destination rows for a block replay: a stretch's rows (each once, one
// way), or any rows in any order, some repeated.
std::vector<int32_t> randomDestinationRows(std::mt19937& gen, int32_t height, int32_t count) {
  std::vector<int32_t> rows;
  if (between(gen, 0, 2) != 0) {
    const int32_t dir = between(gen, 0, 1) ? 1 : -1;
    for (int32_t y = between(gen, 0, height - 1);
         y >= 0 && y < height && static_cast<int32_t>(rows.size()) < count; y += dir) {
      rows.push_back(y);
    }
    return rows;
  }
  for (int32_t k = 0; k < count; ++k) rows.push_back(between(gen, 0, height - 1));
  return rows;
}

// Plans one run at every level the processor runs and replays it on a
// list of rows, against the pixel by
// pixel copy of each row in list order: rows of pictures whose widths are
// and are not multiples of 16 (so rows whose shifts are not whole groups,
// and rows whose chroma pairs meet), source rows from the buffer's first to
// its last, lists longer than a block, and lists whose rows overlap.
TEST(PlannedRows, MatchPixelByPixelCopiesRowAfterRow) {
  std::mt19937 gen(34);
  const auto plan = std::make_unique<Yuv8MappedRowPlan>();
  const int32_t kRowsWidths[] = {720, 256, 130, 100, 64, 48, 33, 31, 17, 16, 3};
  for (int round = 0; round < 600; ++round) {
    Picture src(pick(gen, kRowsWidths), between(gen, 1, 40));
    Picture dst(pick(gen, kRowsWidths), between(gen, 1, 40));
    src.fillRandom(static_cast<uint32_t>(round));
    dst.fillRandom(static_cast<uint32_t>(round + 7000));
    const Mapping m = randomMapping(gen, src.view.width, dst.view.width, /*innerSkips=*/false);
    if (!yuv8PlanMappedRow(plan.get(), m.srcIndex.data(), 0, m.di, m.step,
                           static_cast<int32_t>(m.srcIndex.size()))) {
      continue;
    }
    const std::vector<int32_t> dstRows =
        randomDestinationRows(gen, dst.view.height, between(gen, 1, 40));
    std::vector<int32_t> srcShifts, dstShifts;
    Picture expected = dst;
    for (const int32_t dy : dstRows) {
      const int32_t edge = between(gen, 0, 3);
      const int32_t sy = edge == 0   ? 0
                         : edge == 1 ? src.view.height - 1
                                     : between(gen, 0, src.view.height - 1);
      srcShifts.push_back(sy * src.view.width);
      dstShifts.push_back(dy * dst.view.width);
      refMappedRow(&src.view, srcShifts.back(), m, &expected.view, dstShifts.back());
    }
    for (const int32_t level : levelsHere()) {
      const vxtest::SimdPin pin(level);
      yuv8PlanMappedRow(plan.get(), m.srcIndex.data(), 0, m.di, m.step,
                        static_cast<int32_t>(m.srcIndex.size()));
      Picture out = dst;
      yuv8CopyPlannedRows(plan.get(), src.view.data, src.lumaSize(), srcShifts.data(),
                          out.view.data, out.lumaSize(), dstShifts.data(),
                          static_cast<int32_t>(dstRows.size()));
      ASSERT_EQ(out.bytes, expected.bytes) << "round " << round << " level " << level;
    }
  }
}

// Pages of memory between two inaccessible pages: a read before the first
// byte or past the last one of the usable pages faults.
class GuardedBytes {
 public:
  explicit GuardedBytes(size_t size) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    usable_ = (size + page_ - 1) / page_ * page_;
    void* m = mmap(nullptr, usable_ + 2 * page_, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
    if (!base_) return;
    mprotect(base_, page_, PROT_NONE);
    mprotect(base_ + page_ + usable_, page_, PROT_NONE);
  }
  ~GuardedBytes() {
    if (base_) munmap(base_, usable_ + 2 * page_);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  uint8_t* first() const { return base_ ? base_ + page_ : nullptr; }
  // Where `size` bytes end on the last usable byte.
  uint8_t* endingAt(size_t size) const { return base_ ? base_ + page_ + usable_ - size : nullptr; }

 private:
  uint8_t* base_ = nullptr;
  size_t page_ = 0, usable_ = 0;
};

// A source picture right after, then right before, an inaccessible page:
// runs over its first and last rows, reaching its first and last columns,
// replay at every level without reading outside it (width 36 puts the last
// row's pairs part of a group along, so they are staged).
TEST(PlannedRow, ReadsNothingOutsideTheSourcePicture) {
  std::mt19937 gen(21);
  const auto plan = std::make_unique<Yuv8MappedRowPlan>();
  for (const int32_t width : {16, 36, 40, 64, 208, 720}) {
    Picture src(width, 3);
    src.fillRandom(static_cast<uint32_t>(width));
    const GuardedBytes guarded(src.bytes.size());
    ASSERT_NE(guarded.first(), nullptr);
    for (uint8_t* at : {guarded.first(), guarded.endingAt(src.bytes.size())}) {
      std::copy(src.bytes.begin(), src.bytes.end(), at);
      const ImageView placed = {at, width, 3};
      for (int round = 0; round < 40; ++round) {
        Picture dst(pick(gen, kDestinationWidths), 2);
        // The whole source row onto a random run, either way round.
        Mapping m = randomMapping(gen, width, dst.view.width, /*innerSkips=*/false);
        const int32_t n = static_cast<int32_t>(m.srcIndex.size());
        const bool reversed = between(gen, 0, 1) != 0;
        for (int32_t j = 0; j < n; ++j) {
          const int32_t s = j * width / n;
          m.srcIndex[static_cast<size_t>(j)] = reversed ? width - 1 - s : s;
        }
        for (const int32_t row : {0, 2}) {
          Picture expected = dst;
          refMappedRow(&src.view, row * width, m, &expected.view, 0);
          for (const int32_t level : levelsHere()) {
            const vxtest::SimdPin pin(level);
            ASSERT_EQ(yuv8PlanMappedRow(plan.get(), m.srcIndex.data(), 0, m.di, m.step, n), 1);
            Picture out = dst;
            yuv8CopyPlannedRow(plan.get(), placed.data, width * 3, row * width, out.view.data,
                               out.lumaSize(), 0);
            ASSERT_EQ(out.bytes, expected.bytes)
                << "width " << width << " round " << round << " row " << row << " level " << level;
          }
        }
        // The first and last rows together onto both destination rows.
        const int32_t srcShifts[] = {0, 2 * width}, dstShifts[] = {0, dst.view.width};
        Picture expected = dst;
        for (int32_t k = 0; k < 2; ++k) {
          refMappedRow(&src.view, srcShifts[k], m, &expected.view, dstShifts[k]);
        }
        for (const int32_t level : levelsHere()) {
          const vxtest::SimdPin pin(level);
          ASSERT_EQ(yuv8PlanMappedRow(plan.get(), m.srcIndex.data(), 0, m.di, m.step, n), 1);
          Picture out = dst;
          yuv8CopyPlannedRows(plan.get(), placed.data, width * 3, srcShifts, out.view.data,
                              out.lumaSize(), dstShifts, 2);
          ASSERT_EQ(out.bytes, expected.bytes)
              << "width " << width << " round " << round << " both rows, level " << level;
        }
      }
    }
  }
}

// The replays compared above reach every level the processor runs: a plan
// replays at the level pinned when it was made, up to AVX2 (the widest
// replay), and byte by byte outside x86.
TEST(PlannedRow, ReplaysAtTheLevelInForce) {
  const auto plan = std::make_unique<Yuv8MappedRowPlan>();
  const int32_t index[] = {0, 1, 2};
  for (const int32_t level : levelsHere()) {
    const vxtest::SimdPin pin(level);
    ASSERT_EQ(yuv8PlanMappedRow(plan.get(), index, 0, 0, 1, 3), 1);
#if defined(YUV8_CPU_DISPATCH)
    EXPECT_EQ(plan->level, std::min(level, int32_t{YUV8_SIMD_AVX2}));
#else
    EXPECT_EQ(plan->level, YUV8_SIMD_SSE2);
#endif
  }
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
