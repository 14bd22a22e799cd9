// Power-off: a picture tube switched off. Over the first third of the
// fields input 0 collapses towards a brightening band in the middle of a
// black area; over the second third a white horizontal line shrinks towards
// the centre; the rest is black. Nothing is kept between fields.
#ifndef VX_EFFECTS_POWEROFF_H
#define VX_EFFECTS_POWEROFF_H

#include "yuv8/yuv8Area.h"

#ifdef __cplusplus
extern "C" {
#endif

// Renders field n of first..N into the area of `out` (content undefined
// before), stretching with the caller's tables. The line is centred in the
// area and clipped to it. Returns 0.
int32_t poweroffRender(Yuv8StretchTables* tables, int32_t first, int32_t N, int32_t n,
                       const ImageView* input0, const ImageView* out, const ImageArea* area);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_POWEROFF_H
