// Maps an a.out image into memory and makes it runnable: a text block that
// ends up readable and executable (never writable at the same time), a data
// block holding the data, the zeroed bss and zeroed storage for the image's
// common symbols, relocations applied in table order, externals bound by name
// to a services table (names it does not list to loaderZeroStub), and the
// image's _GetOperatorInfo found.
#ifndef VX_WRAPPER_LOADER_H
#define VX_WRAPPER_LOADER_H

#include <stddef.h>
#include <stdint.h>

#include "operator/operator.h"
#include "wrapper/loaderMemory.h"
#include "wrapper/loaderServices.h"

struct LoadedImage {
  uint8_t* textBlock;  // a_text bytes of relocated code
  uint32_t textSize;
  uint8_t* dataBlock;  // a_data bytes, a_bss zeros, then common storage
  uint32_t dataSize;
  GetOperatorInfoFn entry;  // the image's own GetOperatorInfo
  const LoaderMemory* memory;
};

// Maps the `size` bytes at `bytes` (read only, never changed, not needed after
// the call) with `memory`, binding externals to `services`. Returns null with `loaded` filled, or a
// one-line reason with nothing held and `loaded` zeroed.
const char* loaderMap(const uint8_t* bytes, size_t size, const LoaderService* services,
                      const LoaderMemory* memory, LoadedImage* loaded);

// Gives both blocks back and zeroes `loaded`; nothing happens when it holds none.
void loaderRelease(LoadedImage* loaded);

#endif  // VX_WRAPPER_LOADER_H
