// Text the integrations write about the operators into hosts' description
// files (MLT's YAML, the editors' XML and QML).
#ifndef VX_INTEGRATIONS_COMMON_DESCRIBEDTEXT_H
#define VX_INTEGRATIONS_COMMON_DESCRIBEDTEXT_H

#include <string>

namespace integration {

// The text in double quotes with " and \ escaped, as YAML and QML read it.
std::string doubleQuoted(const std::string& text);
// The text with its first letter capitalised and a full stop at its end.
std::string sentence(std::string text);

}  // namespace integration

#endif  // VX_INTEGRATIONS_COMMON_DESCRIBEDTEXT_H
