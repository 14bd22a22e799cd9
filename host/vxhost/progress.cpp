/*
 * Draws a one-line progress report on standard error, rewritten in place with a carriage return
 * and an erase-line escape, and only when standard error is a terminal.
 */
#include "host/vxhost/progress.h"

#include <unistd.h>

#include <cstdio>

namespace vxhost {

Progress::Progress(const std::string& label, int64_t total, const std::string& unit, bool enabled)
    : label_(label), total_(total), unit_(unit), shown_(enabled && isatty(STDERR_FILENO)) {
  start_ = lastDraw_ = Clock::now();
}

Progress::~Progress() {
  if (shown_) std::fprintf(stderr, "\r\033[K");
}

void Progress::update(int64_t done) {
  if (!shown_) return;
  Clock::time_point now = Clock::now();
  // Redraws at most every 200 ms, except that reaching the total always draws.
  if (done != total_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
  lastDraw_ = now;
  double seconds = std::chrono::duration<double>(now - start_).count();
  double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  const char* unit = unit_.c_str();
  // An unknown total (-1) or a count past the total shows only the count and rate. Otherwise the
  // time left is the remaining count divided by the average rate since the start.
  if (total_ < done) {
    std::fprintf(stderr, "\r\033[K%s: %s %lld  %.1f %ss/s", label_.c_str(), unit,
                 static_cast<long long>(done), rate, unit);
  } else {
    double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    std::fprintf(stderr, "\r\033[K%s: %s %lld/%lld  %.1f %ss/s  %.0f s left", label_.c_str(), unit,
                 static_cast<long long>(done), static_cast<long long>(total_), rate, unit, left);
  }
  std::fflush(stderr);
}

}  // namespace vxhost
