// Strip-in: the area is cut into seven strips, vertical or horizontal. Over
// input 0, each strip of input 1 zooms out of the strip's centre with a
// bounce (grows, shrinks back to nothing, grows to full size); the strips
// start one after another, one fourteenth of the transition apart, later
// strips drawn over earlier ones. Nothing is kept between fields.
#ifndef VX_EFFECTS_STRIPIN_H
#define VX_EFFECTS_STRIPIN_H

#include "yuv8/yuv8Area.h"

#ifdef __cplusplus
extern "C" {
#endif

// orientation 0: vertical strips, 1: horizontal strips, any other value
// leaves input 0's area. Renders field n of first..N into the area of `out`
// (whose content may be undefined), stretching with the caller's tables;
// always returns 0.
int32_t stripinRender(Yuv8StretchTables* tables, int32_t first, int32_t N, int32_t n,
                      const ImageView* input1, const ImageView* input0, const ImageView* out,
                      const ImageArea* area, int32_t orientation);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_STRIPIN_H
