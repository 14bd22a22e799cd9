// The blots mask, carried as one zlib stream (made at build time from
// assets/masks/blots.pgm) and inflated into a buffer of the caller's
// KleckseState for the length of a use of the operator: kleckseLoadMask on
// OP_ACTION_BEGIN, kleckseFreeMask on OP_ACTION_END.
#ifndef VX_EFFECTS_KLECKSE_H
#define VX_EFFECTS_KLECKSE_H

#include "effects/alpha.h"

#ifdef __cplusplus
extern "C" {
#endif

// The compressed mask and its length (defined by the generated kleckseMaskPacked.cpp).
extern const uint8_t kleckseMaskPacked[];
extern const int32_t kleckseMaskPackedSize;
// Length of the inflated mask: ALPHA_MASK_SIZE.
extern const int32_t kleckseMaskSize;
typedef struct KleckseState {
  // The inflated mask, or null (after load, after kleckseFreeMask, after a failure).
  uint8_t* kleckseMask;
} KleckseState;

// Inflates the mask into a new buffer, releasing any previous one first.
// Returns kleckseMask afterwards: null when the buffer cannot be allocated
// or the stream does not inflate to exactly kleckseMaskSize bytes.
uint8_t* kleckseLoadMask(KleckseState* state);
// Releases the inflated mask if there is one.
void kleckseFreeMask(KleckseState* state);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_KLECKSE_H
