// Map wipe: the alpha-mask wipe over a greyscale map of any size, given by
// its user. The map is stretched over the picture by the same bilinear rule
// as the built-in 285 x 228 masks, generalised to the map's own size, and
// each field is decided by the same threshold and band; softness widens the
// band into a linear ramp.
//
// Given a built-in mask's own map, softness 0 and the normal direction, the
// bytes are those of the alpha-mask wipe with that mask.
#ifndef VX_EFFECTS_MASK_H
#define VX_EFFECTS_MASK_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A greyscale map: width x height bytes, row-major.
typedef struct MaskMap {
  const uint8_t* values;
  int32_t width;
  int32_t height;
} MaskMap;

// The map stretched over the picture, kept between fields with what it was
// made for; start from MASK_STATE_INIT.
typedef struct MaskState {
  uint8_t* scaled;  // the value for pixel (x, y) at y*w + x, for the area only
  int32_t mapSerial;
  int32_t width;
  int32_t height;
  ImageArea area;
} MaskState;

#define MASK_STATE_INIT                                \
  {                                                    \
    0, 0, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } \
  }

// Where picture pixel (x, y) falls on a map: cell (mx, my), the 10-bit
// fractions fx, fy towards the next column and row.
typedef struct MaskPoint {
  uint32_t mx, fx, my, fy;
} MaskPoint;

// A picture of w x h over a map: thousandths of a pixel per map cell, the
// row stride the sampling uses, and the map's size.
typedef struct MaskScale {
  uint32_t sx, sy, stride, mapWidth, mapHeight;
} MaskScale;

void maskScaleOf(int32_t w, int32_t h, int32_t mapWidth, int32_t mapHeight, MaskScale* scale);
void maskLocate(const MaskScale* scale, int32_t x, int32_t y, MaskPoint* point);
// Bilinear sample of the map at the point (0..255); reads only map bytes.
uint8_t maskSample(const uint8_t* map, const MaskScale* scale, const MaskPoint* point);

// Renders field n of first..N into `work`: every luma byte and chroma pair
// of the area, from the inputs alone. `mapSerial` changes whenever the map
// does (the stretched map is made again). softness 0..255 levels; invert
// != 0 runs the wipe backwards (the highest map values change over first).
// Returns 0 when done, 1 when the stretched map could not be made (no
// memory, or no map); the work picture is then untouched.
int32_t maskRender(MaskState* state, const MaskMap* map, int32_t mapSerial, int32_t first,
                   int32_t N, int32_t n, const ImageView* incoming, const ImageView* outgoing,
                   const ImageView* work, const ImageArea* area, int32_t softness, int32_t invert);
// Releases the stretched map if there is one.
void maskFreeScaled(MaskState* state);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_MASK_H
