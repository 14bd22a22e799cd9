// The one way vxhost commands fail: a one-line message and an exit status
// (2 for bad input, 1 when an operator fails), reported by main.
#ifndef VX_HOST_VXHOST_CLIERROR_H
#define VX_HOST_VXHOST_CLIERROR_H

#include <stdexcept>
#include <string>

namespace vxhost {

constexpr int kExitOperatorFailed = 1;
constexpr int kExitBadInput = 2;

class CliError : public std::runtime_error {
 public:
  CliError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

[[noreturn]] inline void badInput(const std::string& message) {
  throw CliError(kExitBadInput, message);
}

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_CLIERROR_H
