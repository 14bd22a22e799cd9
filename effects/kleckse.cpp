/*
 * Inflates the packed mask into a heap buffer owned by the caller's KleckseState, and frees that
 * buffer on request.
 */
#include "effects/kleckse.h"

#include <stdlib.h>
#include <zlib.h>

const int32_t kleckseMaskSize = ALPHA_MASK_SIZE;

uint8_t* kleckseLoadMask(KleckseState* state) {
  // The old buffer goes first, so any failure below leaves kleckseMask null rather than the
  // previous mask.
  kleckseFreeMask(state);
  uLongf length = static_cast<uLongf>(kleckseMaskSize);
  uint8_t* buffer = static_cast<uint8_t*>(malloc(static_cast<uint32_t>(kleckseMaskSize)));
  if (!buffer) return state->kleckseMask;
  // A stream that fails or comes out short would leave bytes unset: no mask then.
  if (uncompress(buffer, &length, kleckseMaskPacked, static_cast<uLong>(kleckseMaskPackedSize)) !=
          Z_OK ||
      length != static_cast<uLongf>(kleckseMaskSize)) {
    free(buffer);
    return state->kleckseMask;
  }
  state->kleckseMask = buffer;
  return state->kleckseMask;
}

void kleckseFreeMask(KleckseState* state) {
  if (state->kleckseMask) {
    free(state->kleckseMask);
    // Clearing the pointer makes a repeated free, or a later load, skip the freed buffer.
    state->kleckseMask = 0;
  }
}
