// Module images draw from the host's rand service; the generator record is
// not used.
#include <stdlib.h>

#include "effects/effectRandom.h"

int32_t effectRand(EffectRandom* random) {
  (void)random;
  return rand();
}
