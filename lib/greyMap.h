// Greyscale maps for the operators' map parameters: binary PGM (P5, maxval
// 1..255) or 8-bit greyscale PNG, from a file or from bytes in memory.
// Every fault of a map is a one-line reason; nothing here aborts.
#ifndef VX_LIB_GREYMAP_H
#define VX_LIB_GREYMAP_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxmap {

enum { kMaxMapSide = 8192 };

struct GreyMap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> values;  // row-major, width bytes per row, 0..255
};

// Decodes a PGM or PNG map from `size` bytes; false with what is wrong in
// *error (e.g. "a 16-bit PNG; maps are 8-bit greyscale"). A PGM with a
// maxval below 255 is scaled to 0..255, rounding to the nearest.
bool decodeGreyMap(const uint8_t* bytes, size_t size, GreyMap* map, std::string* error);
// Reads and decodes the file at `path`; *error names the file:
// "file 'wipe.pgm': a 16-bit PGM (maxval 65535); maps are 8-bit greyscale".
bool readGreyMap(const std::string& path, GreyMap* map, std::string* error);

}  // namespace vxmap

#endif  // VX_LIB_GREYMAP_H
