// The rain mask, a fine scatter of drops: ALPHA_MASK_SIZE bytes made at build time from
// assets/masks/rain.pgm (the generated rainMask.cpp defines the table).
#ifndef VX_EFFECTS_RAIN_H
#define VX_EFFECTS_RAIN_H

#include "effects/alpha.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const uint8_t rainMask[ALPHA_MASK_SIZE];

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_RAIN_H
