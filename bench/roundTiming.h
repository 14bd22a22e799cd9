// The time of one run of a kernel, as the tier benches take it: runs back
// to back for a round of `roundSeconds`, the round's time over its runs.
#ifndef VX_BENCH_ROUNDTIMING_H
#define VX_BENCH_ROUNDTIMING_H

#include <chrono>
#include <cstdint>
#include <functional>

inline double secondsPerRun(const std::function<void()>& run, double roundSeconds) {
  using Clock = std::chrono::steady_clock;
  int64_t runs = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    run();
    ++runs;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < roundSeconds);
  return elapsed / static_cast<double>(runs);
}

#endif  // VX_BENCH_ROUNDTIMING_H
