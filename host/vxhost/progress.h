// A progress line on standard error while rendering to a terminal: fields
// (or frames) done, their rate and the time left when the total is known,
// redrawn at most a few times a second.
#ifndef VX_HOST_VXHOST_PROGRESS_H
#define VX_HOST_VXHOST_PROGRESS_H

#include <chrono>
#include <string>

namespace vxhost {

class Progress {
 public:
  // Shown only when `enabled` and standard error is a terminal; `total` is
  // -1 when unknown, `unit` "field" or "frame".
  Progress(const std::string& label, int64_t total, const std::string& unit, bool enabled);
  ~Progress();  // clears the line
  void update(int64_t done);

 private:
  using Clock = std::chrono::steady_clock;
  std::string label_;
  int64_t total_;
  std::string unit_;
  bool shown_;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
};

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_PROGRESS_H
