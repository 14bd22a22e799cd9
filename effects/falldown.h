// Fall-down: input 0 hangs from one top corner of the area, swings about it
// like a damped pendulum and finally drops out of the area, uncovering input 1.
//
// Each field is computed from its index, the last index, the area and the
// side alone; nothing is kept between fields.
#ifndef VX_EFFECTS_FALLDOWN_H
#define VX_EFFECTS_FALLDOWN_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The motion of one field.
typedef struct FalldownMotion {
  float u;       // remaining time: >= 0 swings, < 0 drops
  float q;       // swing phase factor (0 while dropping)
  float theta;   // angle in radians; pi/2 is upright
  int32_t S;     // sin theta, 10 fraction bits
  int32_t C;     // -cos theta, 10 fraction bits
  int32_t yOff;  // lines the picture has dropped (0 while swinging)
} FalldownMotion;

// The motion of field n of first..N on an area `height` lines tall.
void falldownMotion(int32_t first, int32_t N, int32_t n, int32_t height, FalldownMotion* motion);

// Renders field n of first..N into `out`: input 1's area, covered by input 0
// turned and dropped as the motion says. side 0 hangs it from the top-left
// corner, any other value from the top-right. Always returns 0.
int32_t falldownRender(int32_t first, int32_t N, int32_t n, const ImageView* input1,
                       const ImageView* input0, const ImageView* out, const ImageArea* area,
                       int32_t side);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_FALLDOWN_H
