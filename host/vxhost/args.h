// Walks a command's arguments: options with values (also written
// --name=value), flags and positionals.
#ifndef VX_HOST_VXHOST_ARGS_H
#define VX_HOST_VXHOST_ARGS_H

#include <optional>
#include <string>
#include <vector>

namespace vxhost {

class Args {
 public:
  Args(int argc, char** argv, int first) : args_(argv + first, argv + argc) {}
  // True when every argument is taken. Throws CliError when the last option
  // taken was given a value it does not take (--quiet=1).
  bool done();
  // The next argument; for "--name=value" the name (value() returns the rest).
  const std::string& take();
  // The value of option `name`: after '=' or the next argument; throws
  // CliError when there is none.
  std::string value(const std::string& name);

 private:
  void refuseUnusedValue();

  std::vector<std::string> args_;
  size_t next_ = 0;
  std::string taken_;
  std::optional<std::string> inlineValue_;
};

// Parses a whole decimal number within min..max; throws CliError naming `what`.
// A number beyond the range, however long, is refused, never clamped.
int32_t parseNumber(const std::string& what, const std::string& text, int32_t min, int32_t max);

// Most threads --threads takes.
constexpr int32_t kMaxThreads = 256;
// Threads a render takes unless told. One: on the machine the renders
// were timed on (8 shared cores, busy with other work), two, four or eight
// threads took longer than one for every operator at 576i and at 1080i,
// since reading and writing the clips is most of a render and every frame
// or worker more in flight costs its first touch of memory.
constexpr int32_t kDefaultThreads = 1;

// Splits "a,b,c" at `separator` into exactly `count` parts; false otherwise.
bool splitInto(const std::string& text, char separator, size_t count,
               std::vector<std::string>* parts);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_ARGS_H
