// The library's own random generator for the effects that draw numbers: the
// C library's default additive generator (31 words, taps 3 apart), so a seed
// gives the sequence a host's seeded rand gives the plug-ins, on any platform.
#ifndef VX_LIB_SEEDEDRANDOM_H
#define VX_LIB_SEEDEDRANDOM_H

#include <cstdint>

#include "effects/effectRandom.h"

// Starts the sequence of `seed` (0 is taken as 1, as the C library does).
void seedEffectRandom(EffectRandom* random, uint32_t seed);

#endif  // VX_LIB_SEEDEDRANDOM_H
