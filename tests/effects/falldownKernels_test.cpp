// Fall-down's kernels: each one the render takes at a SIMD level this
// processor runs (pinned through yuv8SimdPin) against its plain C
// reference, every byte, on random pictures, areas and fields.
#include "effects/falldownKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/testPictures.h"
#include "yuv8/yuv8Cpu.h"

namespace {

using vxtest::Picture;

// The kernels the render takes at a level this processor runs, pinned
// through yuv8SimdPin, where they differ from those of the level below.
struct Tier {
  int32_t level;
  FalldownKernels kernels;
};

std::vector<Tier> widerTiers() {
  std::vector<Tier> tiers;
  for (int32_t level = YUV8_SIMD_SSE2; level <= yuv8SimdLevel(); ++level) {
    const int32_t before = yuv8SimdPin(level);
    const FalldownKernels kernels = falldownKernelsInForce();
    yuv8SimdPin(before);
    const FalldownKernels& last =
        tiers.empty() ? falldownKernelsFor(YUV8_SIMD_SSE2) : tiers.back().kernels;
    if (kernels.drawRun != last.drawRun) tiers.push_back({level, kernels});
  }
  return tiers;
}

// A random field: pictures of any width (multiples of 16 and 64 among
// them), an area anywhere in them, a use, a field of it and a side.
struct RandomField {
  int32_t width, height, N, n;
  bool rightHinge;
  Picture input0;
  ImageArea area;
  FalldownMotion motion;

  explicit RandomField(std::mt19937& gen) : RandomField(gen, pickWidth(gen)) {}
  RandomField(std::mt19937& gen, int32_t w) : RandomField(gen, w, pick(gen, 1, 60)) {}
  RandomField(std::mt19937& gen, int32_t w, int32_t h)
      : width(w),
        height(h),
        N(pick(gen, 1, 60)),
        n(pick(gen, 0, N)),
        rightHinge(pick(gen, 0, 1)),
        input0(w, h) {
    input0.fillRandom(static_cast<uint32_t>(gen()));
    const int32_t x = pick(gen, 0, w - 1), y = pick(gen, 0, h - 1);
    input0.setArea(x, y, pick(gen, 1, w - x), pick(gen, 1, h - y));
    area = input0.area();
    falldownMotion(0, N, n, area.height, &motion);
  }

  static int32_t pick(std::mt19937& gen, int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  }
  static int32_t pickWidth(std::mt19937& gen) {
    const int32_t roundWidths[] = {16, 64, 128, 720};
    return pick(gen, 0, 2) ? pick(gen, 1, 800) : roundWidths[pick(gen, 0, 3)];
  }
};

// Column tables filled with a sentinel, so that a kernel's stray or
// missing writes show.
struct Tables {
  FalldownColumns columns{};
  int32_t W, H;
  Tables(int32_t w, int32_t h) : W(w), H(h) {
    if (!falldownAllocColumns(W, H, &columns)) std::abort();
    for (int32_t* table : intTables()) std::fill(table, table + W, 0x5A5A5A5A);
    for (uint8_t* table : byteTables()) std::fill(table, table + W, vxtest::kSentinel);
  }
  ~Tables() { falldownFreeColumns(&columns); }
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  std::vector<int32_t*> intTables() const {
    return {columns.column, columns.line[0], columns.line[1], columns.offset[0], columns.offset[1]};
  }
  std::vector<uint8_t*> byteTables() const {
    return {columns.columnByte, columns.lineByte[0], columns.lineByte[1]};
  }
  // Every table's W entries, one after the other.
  std::vector<int32_t> entries() const {
    std::vector<int32_t> all;
    for (const int32_t* table : intTables()) all.insert(all.end(), table, table + W);
    for (const uint8_t* table : byteTables()) all.insert(all.end(), table, table + W);
    return all;
  }
};

TEST(FalldownKernels, FillColumnsMatchesTheReferenceFromAnyColumn) {
  std::mt19937 gen(5);
  for (const Tier& tier : widerTiers()) {
    for (int round = 0; round < 300; ++round) {
      const RandomField f(gen);
      const int32_t W = f.area.width,
                    from = RandomField::pick(gen, 0, 1) ? 0 : RandomField::pick(gen, 0, W);
      Tables plain(W, 1), fast(W, 1);
      falldownFillColumnsC(f.motion, W, f.width, f.rightHinge, from, plain.columns);
      tier.kernels.fillColumns(f.motion, W, f.width, f.rightHinge, from, fast.columns);
      ASSERT_EQ(fast.entries(), plain.entries())
          << "level " << tier.level << ", round " << round << ": " << W << " columns from " << from
          << ", field " << f.n << " of " << f.N << ", right " << f.rightHinge;
    }
  }
}

// A run's columns; every empty run is the same, wherever it lies.
std::pair<int32_t, int32_t> columnsOf(const FalldownRun& run) {
  return run.end > run.start ? std::pair{run.start, run.end} : std::pair{0, 0};
}

TEST(FalldownKernels, FindRunsMatchesTheReference) {
  std::mt19937 gen(6);
  for (const Tier& tier : widerTiers()) {
    for (int round = 0; round < 300; ++round) {
      const RandomField f(gen);
      const int32_t H = f.area.height;
      std::vector<FalldownLine> plain(static_cast<size_t>(H)), fast(static_cast<size_t>(H));
      falldownFindRunsC(f.motion, &f.area, f.rightHinge, plain.data());
      tier.kernels.findRuns(f.motion, &f.area, f.rightHinge, fast.data());
      for (int32_t dy = 0; dy < H; ++dy) {
        ASSERT_EQ(columnsOf(fast[dy].run), columnsOf(plain[dy].run))
            << "level " << tier.level << ", round " << round << ", line " << dy << " of " << H
            << ", " << f.area.width << " columns, field " << f.n << " of " << f.N << ", right "
            << f.rightHinge;
      }
    }
  }
}

// Every line's run drawn into a sentinel-filled picture after the tier's
// staging, line after line as the render draws them.
std::vector<uint8_t> drawnLines(const FalldownKernels& kernels, const RandomField& f) {
  Picture out(f.width, f.height);
  Tables tables(f.area.width, f.area.height);
  FalldownColumns& c = tables.columns;
  falldownFillColumnsC(f.motion, f.area.width, f.width, f.rightHinge, 0, c);
  falldownFindRunsC(f.motion, &f.area, f.rightHinge, c.lines);
  falldownPlanLines(c, f.motion, &f.input0.view, &out.view, &f.area, f.rightHinge);
  const FalldownPlanes planes = falldownPlanes(&f.input0.view, &out.view);
  kernels.stage(&c, planes, f.area.height);
  for (int32_t dy = 0; dy < f.area.height; ++dy) kernels.drawRun(planes, c, c.lines[dy]);
  return out.bytes;
}

TEST(FalldownKernels, StagedRunsMatchTheReferenceOnRandomAndFullSizeFields) {
  std::mt19937 gen(7);
  const FalldownKernels plain = falldownKernelsFor(YUV8_SIMD_SSE2);
  for (const Tier& tier : widerTiers()) {
    for (int round = 0; round < 300; ++round) {
      // Every tenth a whole field of a host's size: long runs of whole groups.
      const RandomField f = round % 10 ? RandomField(gen) : RandomField(gen, 720 + round % 3, 96);
      ASSERT_EQ(drawnLines(tier.kernels, f), drawnLines(plain, f))
          << "level " << tier.level << ", round " << round << ": " << f.width << "x" << f.height
          << ", field " << f.n << " of " << f.N << ", right " << f.rightHinge;
    }
  }
}

}  // namespace
