// Render time per field of every operator of libvxfx, at 720 x 288,
// 1920 x 540 and 854 x 240 (a width that is not a multiple of 16, so rows
// do not start on whole groups of pixels), driven as the native vxhost
// drives it (field-layout inputs, a separate output picture, the whole
// picture as area), beside a memcpy of one field picture in the same run.
// The vs_memcpy counter is the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "include/vxfx.h"

namespace {

struct Size {
  int width, height;
  std::string label() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{720, 288}, {1920, 540}, {854, 240}};
constexpr int kLastField = 49;

// Seconds per memcpy of one field picture, by size label, measured first:
// the fastest of its repetitions, so that every ratio is against the same
// memcpy, the one that flatters the renders least.
std::map<std::string, double> baseline;

std::vector<uint8_t> randomField(const Size& size, uint32_t seed) {
  std::vector<uint8_t> bytes(vxfx_field_size(size.width, size.height));
  std::mt19937 gen(seed);
  // Legal video levels; the chroma plane's rounding bytes stay 0.
  const size_t luma = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
  for (size_t i = 0; i < luma; ++i) bytes[i] = static_cast<uint8_t>(16 + gen() % 220);
  for (size_t i = luma; i < 2 * luma; ++i) bytes[i] = static_cast<uint8_t>(16 + gen() % 225);
  return bytes;
}

VxfxPicture fieldPicture(std::vector<uint8_t>* bytes, const Size& size) {
  VxfxPicture p{};
  p.layout = VXFX_LAYOUT_FIELD;
  p.width = size.width;
  p.height = size.height;
  p.planes[0] = bytes->data();
  return p;
}

void memcpyField(benchmark::State& state, Size size) {
  std::vector<uint8_t> src = randomField(size, 1), dst(src.size());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perField = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  const auto known = baseline.find(size.label());
  if (known == baseline.end() || perField < known->second) baseline[size.label()] = perField;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

// Map parameters get the smoke mask's own map: a map wipe is timed on the
// work tx_smoke does.
bool setMaps(VxfxInstance* fx) {
  const VxfxOperatorInfo* info = vxfx_instance_operator(fx);
  for (int i = 0; i < info->paramCount; ++i) {
    if (info->params[i].kind == VXFX_PARAM_MAP &&
        vxfx_set_param(fx, info->params[i].name, VX_SOURCE_DIR "/assets/masks/smoke.pgm") !=
            VXFX_OK)
      return false;
  }
  return true;
}

// Operators with a softness are timed at 0 and again at this softness: a
// soft edge mixes the inputs over a band of that many levels more.
constexpr int kSoftness = 20;

bool hasSoftness(const VxfxOperatorInfo* info) {
  for (int i = 0; i < info->paramCount; ++i) {
    if (std::string(info->params[i].name) == "softness") return true;
  }
  return false;
}

// One use spread over the iterations: fields 0..49 in turn, then again.
// A softness above 0 is set on the operator's parameter of that name.
void renderField(benchmark::State& state, const char* name, Size size, int softness) {
  VxfxInstance* fx = nullptr;
  if (vxfx_create(name, &fx) != VXFX_OK || !setMaps(fx) ||
      (softness > 0 && vxfx_set_param_int(fx, "softness", softness) != VXFX_OK)) {
    state.SkipWithError("cannot create the operator");
    vxfx_destroy(fx);
    return;
  }
  std::vector<uint8_t> bytes0 = randomField(size, 2), bytes1 = randomField(size, 3);
  std::vector<uint8_t> bytesOut(bytes0.size());
  const VxfxPicture in0 = fieldPicture(&bytes0, size), in1 = fieldPicture(&bytes1, size);
  const VxfxPicture out = fieldPicture(&bytesOut, size);
  vxfx_begin(fx);
  int field = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (vxfx_render(fx, field, kLastField, &in0, &in1, &out, nullptr) != VXFX_OK) {
      state.SkipWithError(vxfx_error(fx));
      break;
    }
    benchmark::ClobberMemory();
    field = field == kLastField ? 0 : field + 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  vxfx_end(fx);
  vxfx_destroy(fx);
  const double perField = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  if (baseline.count(size.label()) && baseline[size.label()] > 0) {
    state.counters["vs_memcpy"] = perField / baseline[size.label()];
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("timings", std::string("native libvxfx ") + vxfx_version());
  const char* ceiling = std::getenv("VXFX_SIMD");
  benchmark::AddCustomContext("simd", ceiling ? std::string("at most ") + ceiling : "widest");
  for (const Size& size : kSizes) {
    benchmark::RegisterBenchmark(("memcpy/" + size.label()).c_str(), memcpyField, size)
        ->Unit(benchmark::kMicrosecond);
    for (int i = 0; i < vxfx_operator_count(); ++i) {
      const char* name = vxfx_operator(i)->name;
      benchmark::RegisterBenchmark((std::string(name) + "/" + size.label()).c_str(), renderField,
                                   name, size, 0)
          ->Unit(benchmark::kMicrosecond);
      if (hasSoftness(vxfx_operator(i))) {
        benchmark::RegisterBenchmark(
            (std::string(name) + "/softness" + std::to_string(kSoftness) + "/" + size.label())
                .c_str(),
            renderField, name, size, kSoftness)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
