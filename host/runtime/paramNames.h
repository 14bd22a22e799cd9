// The text table of the host and the library: parameter names and choice
// values in words, keyed by the parameter's nameId (operator/paramIds.h), and
// a one-line summary per known operator.
#ifndef VX_HOST_RUNTIME_PARAMNAMES_H
#define VX_HOST_RUNTIME_PARAMNAMES_H

#include <cstdint>
#include <string>
#include <vector>

namespace vxhost {

struct ParamText {
  const char* name;                  // word used on the command line, e.g. "block-size"
  const char* meaning;               // one line for help and info
  std::vector<const char*> choices;  // words by position, empty for ranges
};

// The text of a nameId, or null for one the table does not know.
const ParamText* paramText(uint16_t nameId);
// One-line summary of an operator by its deliverable name, or "" if unknown.
std::string operatorSummary(const std::string& name);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_PARAMNAMES_H
