#include "host/vxhost/args.h"

#include <cerrno>
#include <cstdlib>

#include "host/vxhost/cliError.h"

namespace vxhost {

const std::string& Args::value(const std::string& name) {
  if (done()) badInput(name + " needs a value");
  return take();
}

int32_t parseNumber(const std::string& what, const std::string& text, int32_t min, int32_t max) {
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0)
    badInput(what + " needs a number, got '" + text + "'");
  if (parsed < min || parsed > max) {
    badInput(what + " must lie in " + std::to_string(min) + " to " + std::to_string(max) +
             ", got " + text);
  }
  return static_cast<int32_t>(parsed);
}

bool splitInto(const std::string& text, char separator, size_t count,
               std::vector<std::string>* parts) {
  parts->clear();
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts->push_back(text.substr(start, at - start));
  parts->push_back(text.substr(start));
  return parts->size() == count;
}

}  // namespace vxhost
