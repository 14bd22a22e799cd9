/*
 * Reads and writes binary greymaps in the P5 format with maxval 255. pgmEncode puts a header in
 * front of the pixel bytes, and pgmDecode reads the header one field at a time through
 * headerNumber, then checks that exactly width times height bytes follow it. readFile and
 * writeFile move whole byte vectors to and from disk, and writeFile writes to a temporary name
 * first, then renames it over the target.
 */
#include "tools/masks/pgm.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace vxmasks {

namespace {

bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads one decimal header field, skipping whitespace and comments before it.
bool headerNumber(const std::vector<uint8_t>& bytes, size_t* pos, int32_t* value) {
  while (*pos < bytes.size()) {
    if (isSpace(bytes[*pos])) {
      ++*pos;
    } else if (bytes[*pos] == '#') {
      while (*pos < bytes.size() && bytes[*pos] != '\n') ++*pos;
    } else {
      break;
    }
  }
  int32_t v = 0;
  size_t digits = 0;
  // The six-digit cap keeps v below 1000000, so it cannot overflow int32_t; any further digits are
  // left for the next read.
  while (*pos < bytes.size() && bytes[*pos] >= '0' && bytes[*pos] <= '9' && digits < 6) {
    v = v * 10 + (bytes[*pos] - '0');
    ++*pos;
    ++digits;
  }
  *value = v;
  return digits > 0;
}

}  // namespace

std::vector<uint8_t> pgmEncode(const Greymap& map) {
  std::string header =
      "P5\n" + std::to_string(map.width) + " " + std::to_string(map.height) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), map.pixels.begin(), map.pixels.end());
  return bytes;
}

bool pgmDecode(const std::vector<uint8_t>& bytes, Greymap* map, std::string* error) {
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '5') {
    *error = "not a binary PGM (no P5 magic)";
    return false;
  }
  size_t pos = 2;
  int32_t maxval = 0;
  // The header must end with one whitespace byte after maxval. Only that byte is skipped, so a
  // first pixel byte of 10 or 32 is still read as a pixel.
  if (!headerNumber(bytes, &pos, &map->width) || !headerNumber(bytes, &pos, &map->height) ||
      !headerNumber(bytes, &pos, &maxval) || pos >= bytes.size() || !isSpace(bytes[pos])) {
    *error = "malformed PGM header";
    return false;
  }
  if (maxval != 255) {
    *error = "PGM maxval is " + std::to_string(maxval) + ", not 255";
    return false;
  }
  ++pos;
  const size_t count = static_cast<size_t>(map->width) * static_cast<size_t>(map->height);
  // For example, a 285 x 228 map needs exactly 64980 bytes after the header; data that is too
  // short and data that is too long are both rejected.
  if (bytes.size() - pos != count) {
    *error = "PGM holds " + std::to_string(bytes.size() - pos) + " pixel bytes, not " +
             std::to_string(count);
    return false;
  }
  map->pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
  return true;
}

bool readFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // One temporary name per process: the build may run this step for two
  // targets at once.
  const std::string temporary = path + ".part" + std::to_string(getpid());
  {
    // The stream lives in its own block, so it is flushed and closed before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace vxmasks
