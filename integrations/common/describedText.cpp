/*
 * Escapes text for double-quoted strings, and turns a phrase into a sentence.
 */
#include "integrations/common/describedText.h"

#include <cctype>

namespace integration {

std::string doubleQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string sentence(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // Empty text stays empty, and text already ending in a full stop gets no second one.
  return text.empty() || text.back() == '.' ? text : text + ".";
}

}  // namespace integration
