/*
 * Walks the argument list one token at a time. take splits "--name=value" into the name and a
 * pending value. value hands out that pending value or the next token. done and every later take
 * refuse a pending value that no one asked for. Failures throw through badInput.
 */
#include "host/vxhost/args.h"

#include <cerrno>
#include <cstdlib>

#include "host/vxhost/cliError.h"

namespace vxhost {

void Args::refuseUnusedValue() {
  if (inlineValue_) badInput(taken_ + " takes no value, got " + taken_ + "=" + *inlineValue_);
}

bool Args::done() {
  if (next_ < args_.size()) return false;
  refuseUnusedValue();
  return true;
}

const std::string& Args::take() {
  refuseUnusedValue();
  taken_ = args_[next_++];
  size_t equals = taken_.find('=');
  // Only tokens starting with "--" are split, so a positional "a=b" stays whole; the split is at
  // the first '=', so "--x=a=b" gives the value "a=b".
  if (taken_.rfind("--", 0) == 0 && equals != std::string::npos) {
    inlineValue_ = taken_.substr(equals + 1);
    taken_.resize(equals);
  }
  return taken_;
}

std::string Args::value(const std::string& name) {
  if (inlineValue_) {
    std::string text = std::move(*inlineValue_);
    inlineValue_.reset();
    return text;
  }
  if (next_ >= args_.size()) badInput(name + " needs a value");
  return args_[next_++];
}

int32_t parseNumber(const std::string& what, const std::string& text, int32_t min, int32_t max) {
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(text.c_str(), &end, 10);
  // strtoll alone accepts leading spaces and '+', so the first character must be a digit or '-';
  // errno is reset first because out-of-range input sets it.
  const bool digitsFirst = !text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'));
  if (!digitsFirst || *end != '\0' || errno != 0)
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
