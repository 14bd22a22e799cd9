// Fall-down's kernel tiers side by side: the mean render time per field of
// one 25-field use, at 720 x 288 and 1920 x 540, for each tier this
// processor runs, and each tier's gain over the next lower one. The tiers
// take turns, round after round, so that a busy machine slows them alike;
// each figure is the best round's. Pin it to one core (taskset -c N).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "effects/falldown.h"
#include "yuv8/yuv8Alloc.h"
#include "yuv8/yuv8Cpu.h"

namespace {

constexpr int32_t kLastField = 24;
constexpr int kRounds = 60;

struct Tier {
  const char* name;
  int32_t level;  // the YUV8_SIMD_ level the process is held to
};

const Tier kTiers[] = {{"plain C, tables", YUV8_SIMD_SSE2}, {"AVX2", YUV8_SIMD_AVX2}};

struct Pictures {
  std::vector<uint8_t> input0, input1, out;
  ImageView view0, view1, viewOut;
  ImageArea area;
};

std::vector<uint8_t> randomBytes(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint8_t> bytes(static_cast<size_t>(yuv8FieldSize(width, height)));
  std::mt19937 gen(seed);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(16 + gen() % 220);
  return bytes;
}

void makePictures(int32_t width, int32_t height, Pictures* p) {
  p->input0 = randomBytes(width, height, 1);
  p->input1 = randomBytes(width, height, 2);
  p->out.assign(p->input0.size(), 0);
  p->view0 = {p->input0.data(), width, height};
  p->view1 = {p->input1.data(), width, height};
  p->viewOut = {p->out.data(), width, height};
  p->area = {};
  p->area.width = p->area.right = width;
  p->area.height = p->area.bottom = height;
}

// Seconds per field of one whole use at the tier.
double timeUse(const Tier& tier, const Pictures& p) {
  const int32_t before = yuv8SimdPin(tier.level);
  const auto start = std::chrono::steady_clock::now();
  for (int32_t n = 0; n <= kLastField; ++n) {
    falldownRender(0, kLastField, n, &p.view1, &p.view0, &p.viewOut, &p.area, 0);
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  yuv8SimdPin(before);
  return spent.count() / (kLastField + 1);
}

double timeMemcpy(const Pictures& p) {
  std::vector<uint8_t> dst(p.input0.size());
  const auto start = std::chrono::steady_clock::now();
  for (int32_t n = 0; n <= kLastField; ++n) {
    std::memcpy(dst.data(), p.input0.data(), dst.size());
    __asm__ volatile("" : : "r"(dst.data()) : "memory");
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / (kLastField + 1);
}

void benchSize(int32_t width, int32_t height, int32_t tiers) {
  Pictures p;
  makePictures(width, height, &p);
  std::vector<double> best(static_cast<size_t>(tiers), 1e9);
  double copy = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    copy = std::min(copy, timeMemcpy(p));
    for (int32_t t = 0; t < tiers; ++t) best[t] = std::min(best[t], timeUse(kTiers[t], p));
  }
  std::printf("fall-down %dx%d, us per field (best of %d uses of %d fields):\n", width, height,
              kRounds, kLastField + 1);
  std::printf("  %-24s %8.1f\n", "memcpy of one field", copy * 1e6);
  for (int32_t t = 0; t < tiers; ++t) {
    std::printf("  %-24s %8.1f", kTiers[t].name, best[t] * 1e6);
    if (t > 0) std::printf("   %.2fx over %s", best[t - 1] / best[t], kTiers[t - 1].name);
    std::printf("\n");
  }
}

}  // namespace

int main() {
  int32_t tiers = 0;
  while (tiers < 2 && kTiers[tiers].level <= yuv8SimdLevel()) ++tiers;
  benchSize(720, 288, tiers);
  benchSize(1920, 540, tiers);
  return 0;
}
