// Conversions the effects share. Header only: each effect's image carries
// its own copy and no symbol is exported.
#ifndef VX_EFFECTS_EFFECTMATH_H
#define VX_EFFECTS_EFFECTMATH_H

#include <stdint.h>

// Truncates toward zero like a C conversion, but never hands the conversion
// a value it cannot represent: NaN gives 0, values beyond the int range give
// its nearest end. For every value a valid request produces this is the
// plain conversion.
static inline int32_t effectTruncate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

#endif  // VX_EFFECTS_EFFECTMATH_H
