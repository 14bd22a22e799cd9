#include "effects/kleckse.h"

#include <stdlib.h>
#include <zlib.h>

const int32_t kleckseMaskSize = ALPHA_MASK_SIZE;
uint8_t* kleckseMask = 0;

uint8_t* kleckseLoadMask(void) {
  kleckseFreeMask();
  uLongf length = static_cast<uLongf>(kleckseMaskSize);
  uint8_t* buffer = static_cast<uint8_t*>(malloc(static_cast<uint32_t>(kleckseMaskSize)));
  if (!buffer) return kleckseMask;
  // A stream that fails or comes out short would leave bytes unset: no mask then.
  if (uncompress(buffer, &length, kleckseMaskPacked, static_cast<uLong>(kleckseMaskPackedSize)) !=
          Z_OK ||
      length != static_cast<uLongf>(kleckseMaskSize)) {
    free(buffer);
    return kleckseMask;
  }
  kleckseMask = buffer;
  return kleckseMask;
}

void kleckseFreeMask(void) {
  if (kleckseMask) {
    free(kleckseMask);
    kleckseMask = 0;
  }
}
