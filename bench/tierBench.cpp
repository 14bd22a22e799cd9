// Each SIMD tier of the row kernels against the next lower one, side by
// side in one run, at 720 x 288 and 1920 x 540: one field's worth of work
// per kernel, the fastest of several rounds in which the levels take turns.
// A tier earns its code only where it is at least 1.25 times faster than
// the tier below it at both sizes. Pin the run to one core (taskset -c N).
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/roundTiming.h"
#include "effects/alpha.h"
#include "effects/mask.h"
#include "effects/maskSoft.h"
#include "effects/pixels.h"
#include "effects/poweroff.h"
#include "effects/rain.h"
#include "effects/smoke.h"
#include "lib/seededRandom.h"
#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8Cpu.h"
#include "yuv8/yuv8MappedRow.h"
#include "yuv8/yuv8PairRun.h"

namespace {

struct Size {
  int32_t width, height;
};
const Size kSizes[] = {{720, 288}, {1920, 540}};
const char* const kLevelNames[] = {"sse2", "ssse3", "avx2", "avx512"};
// A level below every SIMD level: a family's plain kernel, timed beside them.
constexpr int32_t kPlain = -1;
constexpr double kRoundSeconds = 0.02;
constexpr int kRounds = 7;

std::vector<uint8_t> randomField(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint8_t> bytes(2 * static_cast<size_t>(width) * height + 64);
  std::mt19937 gen(seed);
  for (auto& b : bytes) b = static_cast<uint8_t>(16 + gen() % 220);
  return bytes;
}

ImageView viewOf(std::vector<uint8_t>* bytes, int32_t width, int32_t height) {
  return {bytes->data(), width, height};
}

ImageArea wholeArea(int32_t width, int32_t height) {
  ImageArea a{};
  a.width = a.right = width;
  a.height = a.bottom = height;
  return a;
}

// One kernel on one field: `prepare` runs once per level after pinning it
// (plans and masks are made at the level in force; `timedLevel` says which,
// kPlain included), `run` is what is timed.
int32_t timedLevel = YUV8_SIMD_SSE2;

struct Kernel {
  std::string name;
  std::vector<int32_t> levels;
  std::function<void(const Size&)> prepare;
  std::function<void()> run;
};

// The fastest time per field at each level, the levels taking turns.
std::vector<double> timeLevels(Kernel& kernel, const Size& size) {
  std::vector<double> best(kernel.levels.size(), 1e9);
  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < kernel.levels.size(); ++k) {
      timedLevel = kernel.levels[k];
      yuv8SimdPin(timedLevel > YUV8_SIMD_SSE2 ? timedLevel : YUV8_SIMD_SSE2);
      kernel.prepare(size);
      const double t = secondsPerRun(kernel.run, kRoundSeconds);
      if (t < best[k]) best[k] = t;
    }
  }
  yuv8SimdPin(YUV8_SIMD_AVX512);
  return best;
}

// The levels of `wanted` this processor runs.
std::vector<int32_t> levelsHere(std::vector<int32_t> wanted) {
  std::vector<int32_t> here;
  for (int32_t level : wanted) {
    if (level <= yuv8SimdLevel()) here.push_back(level);
  }
  return here;
}

// Pictures shared by the kernels, sized per run.
struct Pictures {
  std::vector<uint8_t> a, b, out, wide;
  ImageView va{}, vb{}, vout{}, vwide{};
  void resize(const Size& s) {
    a = randomField(s.width, s.height, 1);
    b = randomField(s.width, s.height, 2);
    out = randomField(s.width, s.height, 3);
    wide = randomField(s.width + 8, s.height, 4);
    va = viewOf(&a, s.width, s.height);
    vb = viewOf(&b, s.width, s.height);
    vout = viewOf(&out, s.width, s.height);
    vwide = viewOf(&wide, s.width + 8, s.height);
  }
};

// A mapped row of `count` destination pixels squeezed from 5/4 as many
// source pixels, replayed on every row of the field; the source rows lie
// `srcStride` pixels apart.
struct MappedRows {
  Pictures* p;
  std::unique_ptr<Yuv8MappedRowPlan> plan = std::make_unique<Yuv8MappedRowPlan>();
  std::vector<int32_t> srcShifts, dstShifts;
  const ImageView* src = nullptr;
  int32_t count = 0;

  void prepare(const ImageView* source, int32_t pixels, int32_t rows) {
    src = source;
    count = pixels;
    std::vector<int32_t> index(static_cast<size_t>(count));
    for (int32_t j = 0; j < count; ++j) index[static_cast<size_t>(j)] = j * 5 / 4;
    yuv8PlanMappedRow(plan.get(), index.data(), 0, 0, 1, count);
    srcShifts.resize(static_cast<size_t>(rows));
    dstShifts.resize(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
      srcShifts[static_cast<size_t>(r)] = r * source->width;
      dstShifts[static_cast<size_t>(r)] = r * p->vout.width;
    }
  }
  void run() {
    yuv8CopyPlannedRows(plan.get(), src->data, src->width * src->height, srcShifts.data(),
                        p->vout.data, p->vout.width * p->vout.height, dstShifts.data(),
                        static_cast<int32_t>(srcShifts.size()));
  }
};

// The softened map wipe's rows over the smoke mask's map stretched over the
// field, field 12 of 24 with softness 20: the plain kernel or the level's.
struct SoftRows {
  Pictures* p;
  MaskState state = MASK_STATE_INIT;
  MaskRamp ramp{};
  AlphaField f{};
  MaskSoftRowsKernel* kernel = maskSoftRowsC;

  void prepare(const Size& s) {
    const ImageArea area = wholeArea(s.width, s.height);
    const MaskMap map = {smokeMask, ALPHA_MASK_WIDTH, ALPHA_MASK_HEIGHT};
    maskRender(&state, &map, 1, 0, 24, 12, &p->va, &p->vb, &p->vout, &area, 20, 0);
    const int32_t plane = s.width * s.height;
    f = {p->va.data,   p->va.data + plane,   p->vb.data,    p->vb.data + plane,      state.scaled,
         p->vout.data, p->vout.data + plane, 255 * 12 / 24, 255 * 12 / 24 + 255 / 24};
    maskRampOf(f.threshold, f.bandEnd, 20, &ramp);
    kernel = timedLevel == kPlain ? maskSoftRowsC : maskSoftRowsAt(timedLevel);
  }
  void run() { kernel(f, ramp, 0, p->vout.width * p->vout.height - 1); }
};

std::vector<Kernel> kernels(Pictures* p) {
  std::vector<Kernel> all;
  // The levels at which each family has a kernel of its own.
  const std::vector<int32_t> every = {YUV8_SIMD_SSE2, YUV8_SIMD_SSSE3, YUV8_SIMD_AVX2};
  const std::vector<int32_t> noSsse3 = {YUV8_SIMD_SSE2, YUV8_SIMD_AVX2};

  auto rows = std::make_shared<MappedRows>();
  rows->p = p;
  all.push_back({"mapped rows", every,
                 [=](const Size& s) { rows->prepare(&p->va, s.width * 4 / 5, s.height); },
                 [=] { rows->run(); }});
  all.push_back({"mapped rows, staged chroma", every,
                 [=](const Size& s) { rows->prepare(&p->vwide, s.width * 4 / 5, s.height); },
                 [=] { rows->run(); }});
  all.push_back({"mapped rows, blocks of 200", every,
                 [=](const Size& s) { rows->prepare(&p->va, 200, s.height); },
                 [=] { rows->run(); }});

  // The alpha rows on a mask of random bytes, where every step mixes both
  // inputs, and on two of the operators' own masks, smooth over wide regions.
  const std::vector<int32_t> alphaLevels = {YUV8_SIMD_SSE2, YUV8_SIMD_AVX2, YUV8_SIMD_AVX512};
  auto area = std::make_shared<ImageArea>();
  auto randomMask = std::make_shared<std::vector<uint8_t>>(
      randomField(ALPHA_MASK_WIDTH, ALPHA_MASK_HEIGHT / 2, 5));
  const std::pair<const char*, const uint8_t*> masks[] = {
      {"alpha rows, random mask", randomMask->data()},
      {"alpha rows, rain mask", rainMask},
      {"alpha rows, smoke mask", smokeMask}};
  for (const auto& [name, mask] : masks) {
    auto alpha = std::make_shared<AlphaState>(AlphaState ALPHA_STATE_INIT);
    auto render = [=] {
      alphaRender(alpha.get(), mask, 0, 24, 12, &p->va, &p->vb, &p->vout, area.get(), 0);
    };
    all.push_back({name, alphaLevels,
                   [=](const Size& s) {
                     *area = wholeArea(s.width, s.height);
                     render();
                   },
                   render});
  }

  auto soft = std::make_shared<SoftRows>();
  soft->p = p;
  all.push_back({"map wipe soft rows, smoke map, softness 20",
                 {kPlain, YUV8_SIMD_SSE2, YUV8_SIMD_AVX2, YUV8_SIMD_AVX512},
                 [=](const Size& s) { soft->prepare(s); },
                 [=] { soft->run(); }});

  auto pixels = std::make_shared<PixelsState>();
  auto random = std::make_shared<EffectRandom>();
  all.push_back({"pixels rows", noSsse3,
                 [=](const Size& s) {
                   *area = wholeArea(s.width, s.height);
                   pixelsFreeMask(pixels.get());
                   seedEffectRandom(random.get(), 7);
                   pixelsMakeMask(pixels.get(), random.get(), area.get(), 16);
                 },
                 [=] {
                   pixelsRender(pixels.get(), random.get(), 0, 24, 12, &p->va, &p->vout, &p->vout,
                                area.get(), 16);
                 }});

  // Every chroma row moved by 3 pairs: whole groups regrouped.
  auto height = std::make_shared<int32_t>(0);
  all.push_back({"shifted pair runs", noSsse3, [=](const Size& s) { *height = s.height; },
                 [=] {
                   const int32_t w = p->va.width, simd = yuv8SimdLevel();
                   const uint8_t* src = p->va.data + w * *height;
                   uint8_t* dst = p->vout.data + w * *height;
                   for (int32_t r = 0; r < *height; ++r) {
                     yuv8CopyShiftedPairsAt(src + r * w, w, dst + r * w, 0, w / 2 - 4, 3, simd);
                   }
                 }});

  auto tables = std::make_shared<Yuv8StretchTables>();
  all.push_back({"poweroff, collapsing", every,
                 [=](const Size& s) { *area = wholeArea(s.width, s.height); },
                 [=] { poweroffRender(tables.get(), 0, 24, 3, &p->va, &p->vout, area.get()); }});
  return all;
}

void printKernel(Kernel& kernel, Pictures* p) {
  std::printf("\n%s\n", kernel.name.c_str());
  std::vector<std::vector<double>> times;
  for (const Size& s : kSizes) {
    p->resize(s);
    times.push_back(timeLevels(kernel, s));
  }
  for (size_t k = 0; k < kernel.levels.size(); ++k) {
    const int32_t level = kernel.levels[k];
    std::printf("  %-7s", level == kPlain ? "plain" : kLevelNames[level]);
    for (size_t s = 0; s < times.size(); ++s) {
      std::printf("  %4dx%-4d %8.1f us", kSizes[s].width, kSizes[s].height, times[s][k] * 1e6);
      if (k > 0) {
        std::printf(" %5.2fx", times[s][k - 1] / times[s][k]);
      } else {
        std::printf("       ");
      }
    }
    std::printf("\n");
  }
}

}  // namespace

int main() {
  std::printf("SIMD tiers per kernel, native library; each gain is over the tier above it\n");
  Pictures pictures;
  for (Kernel& kernel : kernels(&pictures)) {
    kernel.levels = levelsHere(kernel.levels);
    printKernel(kernel, &pictures);
  }
  return 0;
}
