// Across: both inputs are shown whole, each squeezed into one of two
// rectangles that touch at a split point travelling along a diagonal of the
// area on a cosine ease; input 0 shrinks into one corner while input 1 grows
// out of the opposite one, and the other two rectangles are black. Nothing
// is kept between fields.
#ifndef VX_EFFECTS_ACROSS_H
#define VX_EFFECTS_ACROSS_H

#include "yuv8/yuv8Area.h"

#ifdef __cplusplus
extern "C" {
#endif

// direction 0: input 0 shrinks into the top-right corner, 1: bottom-right,
// 2: bottom-left, 3: top-left; any other value gives a black area.
// Renders field n of first..N into the area of `out`, stretching with the
// caller's tables; always returns 0.
int32_t acrossRender(Yuv8StretchTables* tables, int32_t first, int32_t N, int32_t n,
                     const ImageView* input1, const ImageView* input0, const ImageView* out,
                     const ImageArea* area, int32_t direction);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_ACROSS_H
