// Render time per field of every deliverable in the plug-in folder, at
// 720 x 288 and 1920 x 540, driven through the loaded plug-in as a host
// drives it (the host's copies of the two input fields included), beside a
// memcpy of one field picture's bytes. The vs_memcpy counter is the ratio.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "host/runtime/allocatorTuning.h"
#include "host/runtime/operatorUse.h"

namespace {

using vxhost::FieldServer;
using vxhost::LoadedOperator;
using vxhost::Picture;

struct Size {
  int32_t width, height;
  std::string label() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{720, 288}, {1920, 540}};
constexpr int32_t kLastField = 49;

// Seconds per memcpy of one field picture, by size label, measured first:
// the fastest of its repetitions, so that every ratio is against the same
// memcpy, the one that flatters the renders least.
std::map<std::string, double> baseline;

Picture randomPicture(const Size& size, uint32_t seed) {
  Picture p(size.width, size.height);
  std::mt19937 gen(seed);
  // Legal video levels; the chroma plane's rounding bytes stay 0.
  for (size_t i = 0; i < p.lumaSize(); ++i) p.bytes[i] = static_cast<uint8_t>(16 + gen() % 220);
  for (size_t i = 0; i < (p.lumaSize() & ~size_t{15}); ++i) {
    p.bytes[p.lumaSize() + i] = static_cast<uint8_t>(16 + gen() % 225);
  }
  return p;
}

void memcpyField(benchmark::State& state, Size size) {
  Picture src = randomPicture(size, 1), dst(size.width, size.height);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::memcpy(dst.bytes.data(), src.bytes.data(), src.bytes.size());
    benchmark::DoNotOptimize(dst.bytes.data());
    benchmark::ClobberMemory();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perField = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  const auto known = baseline.find(size.label());
  if (known == baseline.end() || perField < known->second) baseline[size.label()] = perField;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.bytes.size()));
}

// One use spread over the iterations: BEGIN, RENDER of fields 0..49 in turn, END.
void renderField(benchmark::State& state, LoadedOperator* op, Size size) {
  Picture in0 = randomPicture(size, 2), in1 = randomPicture(size, 3);
  FieldServer server;
  server.serve([&](int32_t input, int32_t) { return input == 0 ? &in0 : &in1; }, op->inputCount(),
               {0, 0, size.width, size.height});
  op->call(OP_ACTION_BEGIN);
  int32_t field = 0;
  Picture output;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    server.beginCall();
    int32_t result = op->call(OP_ACTION_RENDER, kLastField, field);
    server.endCall();
    if (result == -1 || !server.takeOutput(&output) || !server.violations().empty()) {
      state.SkipWithError("the render failed");
      break;
    }
    field = field == kLastField ? 0 : field + 1;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  op->call(OP_ACTION_END);
  double perField = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  if (baseline.count(size.label()) && baseline[size.label()] > 0) {
    state.counters["vs_memcpy"] = perField / baseline[size.label()];
  }
}

std::vector<std::string> pluginPaths() {
  const char* env = std::getenv("VXFX_PLUGIN_DIR");
  std::string folder = env && *env ? env : VX_PLUGIN_DIR;
  std::vector<std::string> paths;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
        paths.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  vxhost::keepFieldBuffersInHeap();
  benchmark::Initialize(&argc, argv);
  const char* emulated = std::getenv("VX_EMULATED");
  benchmark::AddCustomContext("timings", emulated ? std::string("emulated (32-bit code under ") +
                                                        emulated +
                                                        "): compare ratios, not absolute times"
                                                  : "native 32-bit process");
  std::vector<std::unique_ptr<LoadedOperator>> operators;
  for (const std::string& path : pluginPaths()) {
    std::string error;
    auto op = LoadedOperator::openLibrary(path, &error);
    if (!op) {
      std::fprintf(stderr, "vxbench: %s\n", error.c_str());
      return 1;
    }
    operators.push_back(std::move(op));
  }
  for (const Size& size : kSizes) {
    benchmark::RegisterBenchmark(("memcpy/" + size.label()).c_str(), memcpyField, size)
        ->Unit(benchmark::kMicrosecond);
    for (auto& op : operators) {
      benchmark::RegisterBenchmark((op->name() + "/" + size.label()).c_str(), renderField, op.get(),
                                   size)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
