// Whirl: the area is cut into four quarters that travel on turning paths.
// Direction 0 brings input 1's quarters in over input 0 until they close up;
// direction 1 sends input 0's quarters out, uncovering input 1.
//
// Each field is computed from its index, the last index, the area and the
// direction alone; nothing is kept between fields.
#ifndef VX_EFFECTS_WHIRL_H
#define VX_EFFECTS_WHIRL_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The motion of one field.
typedef struct WhirlMotion {
  float p;      // progress
  float s;      // eased progress
  float theta;  // angle of the paths, 2*s*pi
  double rW;    // horizontal radius
  double rH;    // vertical radius
  // Quarter offsets: sin*rW, cos*rH, cos*rW, sin*rH, truncated.
  int32_t A;
  int32_t B;
  int32_t C;
  int32_t D;
} WhirlMotion;

// The motion of field n of first..N on a width x height area. A direction
// other than 1 is taken as 0.
void whirlMotion(int32_t first, int32_t N, int32_t n, int32_t width, int32_t height,
                 int32_t direction, WhirlMotion* motion);

// Renders field n of first..N into `out`. Direction 1 lays the whole of
// input 1 and moves input 0's quarters; any other value lays input 0's area
// and moves input 1's quarters. Always returns 0.
int32_t whirlRender(int32_t first, int32_t N, int32_t n, const ImageView* input1,
                    const ImageView* input0, const ImageView* out, const ImageArea* area,
                    int32_t direction);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_WHIRL_H
