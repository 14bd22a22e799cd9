/*
 * Escapes text for XML one character at a time and builds the menu title that the editors' files
 * show for an operator.
 */
#include "integrations/editors/markup.h"

namespace editors {

std::string xmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Every other byte passes through unchanged, including the bytes of multi-byte UTF-8
        // characters.
        out += c;
    }
  }
  return out;
}

std::string menuName(const char* title) { return std::string(title) + " (vxfx)"; }

}  // namespace editors
