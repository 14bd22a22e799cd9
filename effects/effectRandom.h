// The random numbers of the effects that draw them (pixels, earthquake).
//
// Inside a module image every draw is the host's rand service, so the
// plug-ins draw exactly what the host's generator gives. The library gives
// each instance a generator of its own that reproduces that sequence for a
// seed (the C library's default additive generator), so its output depends
// neither on the platform's C library nor on other instances or threads.
// effectRand is defined by whichever of the two a build links.
#ifndef VX_EFFECTS_EFFECTRANDOM_H
#define VX_EFFECTS_EFFECTRANDOM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// State of one generator: 31 words and the positions of the two taps.
// Unused (may be null) inside an image.
typedef struct EffectRandom {
  int32_t words[31];
  int32_t front;
  int32_t rear;
} EffectRandom;

// The next number, 0..2^31-1.
int32_t effectRand(EffectRandom* random);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_EFFECTRANDOM_H
