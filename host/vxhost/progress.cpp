#include "host/vxhost/progress.h"

#include <unistd.h>

#include <cstdio>

namespace vxhost {

Progress::Progress(const std::string& label, int32_t total, bool enabled)
    : label_(label), total_(total), shown_(enabled && isatty(STDERR_FILENO)) {
  start_ = lastDraw_ = Clock::now();
}

Progress::~Progress() {
  if (shown_) std::fprintf(stderr, "\r\033[K");
}

void Progress::update(int32_t done) {
  if (!shown_) return;
  Clock::time_point now = Clock::now();
  if (done < total_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
  lastDraw_ = now;
  double seconds = std::chrono::duration<double>(now - start_).count();
  double rate = seconds > 0 ? done / seconds : 0;
  double left = rate > 0 ? (total_ - done) / rate : 0;
  std::fprintf(stderr, "\r\033[K%s: field %d/%d  %.1f fields/s  %.0f s left", label_.c_str(), done,
               total_, rate, left);
  std::fflush(stderr);
}

}  // namespace vxhost
