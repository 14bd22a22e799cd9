// Binary greyscale pictures (PGM, maxval 255) as the mask assets are stored.
#ifndef VX_TOOLS_MASKS_PGM_H
#define VX_TOOLS_MASKS_PGM_H

#include <cstdint>
#include <string>
#include <vector>

namespace vxmasks {

struct Greymap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // row-major, width bytes per row
};

// The file's bytes: "P5", width, height, 255, one whitespace, the pixels.
std::vector<uint8_t> pgmEncode(const Greymap& map);
// Parses a binary PGM with maxval 255; false (with a reason) on anything else.
bool pgmDecode(const std::vector<uint8_t>& bytes, Greymap* map, std::string* error);

bool readFile(const std::string& path, std::vector<uint8_t>* bytes);
// Writes through a temporary file and a rename, so a reader never sees half a
// file even when two writers make the same file at once.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vxmasks

#endif  // VX_TOOLS_MASKS_PGM_H
