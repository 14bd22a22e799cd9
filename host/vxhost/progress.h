// A progress line on standard error while rendering to a terminal: fields
// done, fields per second and time left, redrawn at most a few times a second.
#ifndef VX_HOST_VXHOST_PROGRESS_H
#define VX_HOST_VXHOST_PROGRESS_H

#include <chrono>
#include <string>

namespace vxhost {

class Progress {
 public:
  // Shown only when `enabled` and standard error is a terminal.
  Progress(const std::string& label, int32_t total, bool enabled);
  ~Progress();  // clears the line
  void update(int32_t done);

 private:
  using Clock = std::chrono::steady_clock;
  std::string label_;
  int32_t total_;
  bool shown_;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
};

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_PROGRESS_H
