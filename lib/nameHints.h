// Hints on bad input: the nearest known name to a misspelt one, for
// vxhost's words and the integrations' property names.
#ifndef VX_LIB_NAMEHINTS_H
#define VX_LIB_NAMEHINTS_H

#include <string>
#include <vector>

namespace vxtext {

// Lower-case copy (ASCII letters only).
std::string lowerCase(const std::string& text);

// The candidate nearest to `word` (ignoring case) when it is close enough
// to be a slip, else "".
std::string nearestName(const std::string& word, const std::vector<std::string>& candidates);

// "; did you mean NAME?" for the nearest candidate, or "".
std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace vxtext

#endif  // VX_LIB_NAMEHINTS_H
