// Walks a command's arguments: options with values, flags and positionals.
#ifndef VX_HOST_VXHOST_ARGS_H
#define VX_HOST_VXHOST_ARGS_H

#include <string>
#include <vector>

namespace vxhost {

class Args {
 public:
  Args(int argc, char** argv, int first) : args_(argv + first, argv + argc) {}
  bool done() const { return next_ >= args_.size(); }
  const std::string& take() { return args_[next_++]; }
  // The value after option `name`; throws CliError when there is none.
  const std::string& value(const std::string& name);

 private:
  std::vector<std::string> args_;
  size_t next_ = 0;
};

// Parses a whole decimal number within min..max; throws CliError naming `what`.
// A number beyond the range, however long, is refused, never clamped.
int32_t parseNumber(const std::string& what, const std::string& text, int32_t min, int32_t max);

// Splits "a,b,c" at `separator` into exactly `count` parts; false otherwise.
bool splitInto(const std::string& text, char separator, size_t count,
               std::vector<std::string>* parts);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_ARGS_H
