// Greyscale maps as the library reads them for a map parameter: PGM or PNG
// bytes, every fault a message.
#include <new>
#include <string>

#include "lib/greyMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  try {
    vxmap::GreyMap map;
    std::string error;
    if (vxmap::decodeGreyMap(bytes, size, &map, &error) &&
        map.values.size() != static_cast<size_t>(map.width) * static_cast<size_t>(map.height))
      __builtin_trap();
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
