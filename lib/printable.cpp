/*
 * Escapes text for a terminal byte by byte. Printable ASCII is copied, and a valid UTF-8 sequence
 * for a character at U+00A0 or above is copied whole. Every other byte becomes \xNN.
 */
#include "lib/printable.h"

#include <cstdint>
#include <cstdio>

namespace vxtext {
namespace {

std::string escaped(uint8_t byte) {
  char text[5];
  // The four characters and the terminating NUL fill the five bytes.
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  return text;
}

// Length of the valid UTF-8 sequence for a printable character at `at`, or
// 0 when there is none (bad sequence, overlong form, C1 control, surrogate).
size_t utf8Length(const std::string& text, size_t at) {
  uint8_t lead = static_cast<uint8_t>(text[at]);
  // Leads 0x80..0xC1 give 0: continuation bytes and the overlong two-byte leads; leads of 0xF5 and
  // above get length 3 and are refused on the next line.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead >= 0xF5 || at + length > text.size()) return 0;
  // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = code >= smallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code < 0xE000);
  // Code points below 0xA0 are refused, the C1 controls among them: C2 85 decodes to 0x85 and
  // comes out as \xc2\x85.
  return valid && code >= 0xA0 ? length : 0;
}

}  // namespace

std::string printable(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    uint8_t byte = static_cast<uint8_t>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += text[at++];
      continue;
    }
    size_t length = byte >= 0x80 ? utf8Length(text, at) : 0;
    // Only the first byte of a bad sequence is escaped; the scan goes on from the next byte.
    if (length == 0) {
      out += escaped(byte);
      ++at;
      continue;
    }
    out += text.substr(at, length);
    at += length;
  }
  return out;
}

}  // namespace vxtext
