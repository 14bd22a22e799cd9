// Hints on bad input: the nearest known name to a misspelt one.
#ifndef VX_HOST_VXHOST_HINTS_H
#define VX_HOST_VXHOST_HINTS_H

#include <string>
#include <vector>

namespace vxhost {

// Lower-case copy (ASCII letters only).
std::string lowerCase(const std::string& text);

// The candidate nearest to `word` (ignoring case) when it is close enough
// to be a slip, else "".
std::string nearestName(const std::string& word, const std::vector<std::string>& candidates);

// "; did you mean NAME?" for the nearest candidate, or "".
std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_HINTS_H
