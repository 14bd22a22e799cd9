// The smoke mask, a soft cloud field: ALPHA_MASK_SIZE bytes made at build time from
// assets/masks/smoke.pgm (the generated smokeMask.cpp defines the table).
#ifndef VX_EFFECTS_SMOKE_H
#define VX_EFFECTS_SMOKE_H

#include "effects/alpha.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const uint8_t smokeMask[ALPHA_MASK_SIZE];

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_SMOKE_H
