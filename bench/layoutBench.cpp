// The conversions between the hosts' layouts and the field layout, in one
// run, at 720 x 288 and 1920 x 540, the fastest of several rounds in which
// the candidates take turns. Pin the run to one core (taskset -c N).
//
// First each group kernel at every level that has one of its own, and its
// plain reference, on a whole picture's groups in one call, with its gain over
// the level below (a level keeps its kernel only for a gain of 1.25 or
// more at both sizes). Then the
// whole conversions of one field of an interlaced frame (every other line,
// as the MLT module and vxhost hand them) at the widest level, against a
// memcpy of as many bytes in one block and against copying the same
// picture's lines into another frame.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "bench/roundTiming.h"
#include "include/vxfx.h"
#include "lib/fieldLines.h"
#include "lib/pictureLayout.h"
#include "yuv8/yuv8Cpu.h"

namespace {

struct Size {
  int width, height;
};
const Size kSizes[] = {{720, 288}, {1920, 540}};
constexpr double kRoundSeconds = 0.02;
constexpr int kRounds = 9;

// The fastest time of each candidate, the candidates taking turns.
std::vector<double> fastest(const std::vector<std::function<void()>>& candidates) {
  std::vector<double> best(candidates.size(), 1e9);
  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < candidates.size(); ++k) {
      const double t = secondsPerRun(candidates[k], kRoundSeconds);
      if (t < best[k]) best[k] = t;
    }
  }
  return best;
}

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  std::mt19937 gen(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
  return bytes;
}

// One kernel of a level's set on a picture's groups.
using KernelRun = std::function<void(const FieldLineKernels&, size_t groups)>;

template <typename Kernel>
const void* functionOf(Kernel* kernel) {
  return reinterpret_cast<const void*>(kernel);
}

void printKernelTiers() {
  struct Level {
    const char* name;
    const FieldLineKernels* kernels;
  };
  std::vector<Level> levels = {{"plain", &fieldLinesC}, {"sse2", &fieldLinesSse2}};
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
  if (yuv8SimdLevel() >= YUV8_SIMD_AVX2) levels.push_back({"avx2", &fieldLinesAvx2});
#endif
  const size_t most = 1920 * 540;
  std::vector<uint8_t> packed = randomBytes(2 * most, 1), luma = randomBytes(most, 2);
  std::vector<uint8_t> chroma = randomBytes(most, 3), u = randomBytes(most / 2, 4);
  std::vector<uint8_t> v = randomBytes(most / 2, 5);
  // Each kernel, and which function a level's set holds for it.
  const struct {
    const char* name;
    KernelRun run;
    const void* (*of)(const FieldLineKernels&);
  } kernels[] = {
      {"unpack YUYV",
       [&](const FieldLineKernels& k, size_t g) {
         k.unpackYuyv(packed.data(), luma.data(), chroma.data(), g);
       },
       [](const FieldLineKernels& k) { return functionOf(k.unpackYuyv); }},
      {"unpack UYVY",
       [&](const FieldLineKernels& k, size_t g) {
         k.unpackUyvy(packed.data(), luma.data(), chroma.data(), g);
       },
       [](const FieldLineKernels& k) { return functionOf(k.unpackUyvy); }},
      {"pack YUYV",
       [&](const FieldLineKernels& k, size_t g) {
         k.packYuyv(luma.data(), chroma.data(), packed.data(), g);
       },
       [](const FieldLineKernels& k) { return functionOf(k.packYuyv); }},
      {"pack UYVY",
       [&](const FieldLineKernels& k, size_t g) {
         k.packUyvy(luma.data(), chroma.data(), packed.data(), g);
       },
       [](const FieldLineKernels& k) { return functionOf(k.packUyvy); }},
      {"planar chroma in",
       [&](const FieldLineKernels& k, size_t g) {
         k.putPlanar(u.data(), v.data(), chroma.data(), g);
       },
       [](const FieldLineKernels& k) { return functionOf(k.putPlanar); }},
      {"planar chroma out",
       [&](const FieldLineKernels& k, size_t g) {
         k.getPlanar(chroma.data(), u.data(), v.data(), g);
       },
       [](const FieldLineKernels& k) { return functionOf(k.getPlanar); }},
  };
  std::printf("Group kernels on a whole picture's groups; each gain is over the level above\n");
  for (const auto& kernel : kernels) {
    // The levels with a function of their own for the kernel.
    std::vector<Level> own;
    for (const Level& level : levels) {
      if (own.empty() || kernel.of(*level.kernels) != kernel.of(*own.back().kernels)) {
        own.push_back(level);
      }
    }
    std::printf("\n%s\n", kernel.name);
    std::vector<std::vector<double>> times;
    for (const Size& s : kSizes) {
      const size_t groups = static_cast<size_t>(s.width) * static_cast<size_t>(s.height) / 16;
      std::vector<std::function<void()>> candidates;
      for (const Level& level : own)
        candidates.push_back([&] { kernel.run(*level.kernels, groups); });
      times.push_back(fastest(candidates));
    }
    for (size_t k = 0; k < own.size(); ++k) {
      std::printf("  %-6s", own[k].name);
      for (size_t s = 0; s < times.size(); ++s) {
        std::printf("  %4dx%-4d %7.1f us", kSizes[s].width, kSizes[s].height, times[s][k] * 1e6);
        if (k > 0) std::printf(" %5.2fx", times[s][k - 1] / times[s][k]);
      }
      std::printf("\n");
    }
  }
}

// A frame of twice the field's lines in `layout`, random bytes, and the
// picture of its first field.
struct FrameField {
  std::vector<uint8_t> planes[3];
  VxfxPicture picture{};

  FrameField(VxfxLayout layout, const Size& s, uint32_t seed) {
    picture = {layout, s.width, s.height, {}, {}};
    const int count = layout == VXFX_LAYOUT_YUV422P ? 3 : 1;
    for (int p = 0; p < count; ++p) {
      const int line = layout == VXFX_LAYOUT_YUV422P ? (p ? s.width / 2 : s.width) : 2 * s.width;
      planes[p] = randomBytes(2 * static_cast<size_t>(line) * static_cast<size_t>(s.height),
                              seed + static_cast<uint32_t>(p));
      picture.planes[p] = planes[p].data();
      picture.strides[p] = 2 * line;
    }
  }
  // The picture's lines into `to`'s, one memcpy a line and plane.
  void copyLinesTo(const FrameField& to) const {
    for (int p = 0; p < 3 && picture.planes[p]; ++p) {
      const ptrdiff_t stride = picture.strides[p];
      for (int y = 0; y < picture.height; ++y) {
        std::memcpy(to.picture.planes[p] + y * stride, picture.planes[p] + y * stride,
                    static_cast<size_t>(stride / 2));
      }
    }
  }
};

void printConversions() {
  const struct {
    const char* name;
    VxfxLayout layout;
    bool toField;
  } conversions[] = {
      {"YUYV into the field layout", VXFX_LAYOUT_YUYV, true},
      {"the field layout into YUYV", VXFX_LAYOUT_YUYV, false},
      {"UYVY into the field layout", VXFX_LAYOUT_UYVY, true},
      {"the field layout into UYVY", VXFX_LAYOUT_UYVY, false},
      {"planar 4:2:2 into the field layout", VXFX_LAYOUT_YUV422P, true},
      {"the field layout into planar 4:2:2", VXFX_LAYOUT_YUV422P, false},
  };
  std::printf(
      "\nWhole conversions of one field of a frame at the widest level, in times the time of\n"
      "a memcpy of as many bytes in one block, and of copying the same picture's lines\n");
  for (const auto& c : conversions) {
    std::printf("%-36s", c.name);
    for (const Size& s : kSizes) {
      FrameField frame(c.layout, s, 1), other(c.layout, s, 7);
      const size_t bytes = fieldLayoutSize(s.width, s.height);
      std::vector<uint8_t> field = randomBytes(bytes, 3), from = randomBytes(bytes, 4);
      std::vector<uint8_t> to(bytes);
      const std::vector<double> t = fastest({
          [&] {
            if (c.toField) {
              fieldFromPicture(frame.picture, field.data());
            } else {
              pictureFromField(field.data(), frame.picture);
            }
          },
          [&] { std::memcpy(to.data(), from.data(), bytes); },
          [&] { frame.copyLinesTo(other); },
      });
      std::printf("  %4dx%-4d %6.1f us %5.2f %5.2f", s.width, s.height, t[0] * 1e6, t[0] / t[1],
                  t[0] / t[2]);
    }
    std::printf("\n");
  }
}

}  // namespace

int main() {
  std::printf("Layout conversions, native library\n\n");
  printKernelTiers();
  printConversions();
  return 0;
}
