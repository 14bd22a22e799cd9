// Earthquake: every field shows input 0 moved by a random horizontal and
// vertical offset and grown or shrunk by a random amount on every side, on a
// black background; the shake swells in over the first half of the ramp
// share of the fields and dies away over the last half. Three rand draws per
// field are all that carries from field to field.
#ifndef VX_EFFECTS_EARTHQUAKE_H
#define VX_EFFECTS_EARTHQUAKE_H

#include "effects/effectRandom.h"
#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Renders field n of first..N into the area of `out` (content undefined
// before). shakeX, shakeY, shakeZoom 0..15 are the strengths, rampPercent
// 0..99 the share of the fields for swell and die-away; the three shakes
// are drawn from `random`. Always returns 0.
int32_t earthquakeRender(EffectRandom* random, int32_t first, int32_t N, int32_t n,
                         const ImageView* input0, const ImageView* out, const ImageArea* area,
                         int32_t shakeX, int32_t shakeY, int32_t shakeZoom, int32_t rampPercent);
// Stretches rectangle s of src onto rectangle d of dst (area coordinates,
// corners inclusive, reversed corners mirror), nearest neighbour; every
// source and destination pixel is held to the area. Returns 0.
int32_t earthquakeStretchRect(const ImageView* src, const CornerRect* s, const ImageView* dst,
                              const CornerRect* d, const ImageArea* area);
// Stretches source line sy, columns sx0..sx1, onto destination line dy,
// columns dx0..dx1 (area coordinates), held to the area.
void earthquakeStretchLine(const ImageView* src, const ImageView* dst, const ImageArea* area,
                           int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy,
                           int32_t dx1);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_EARTHQUAKE_H
