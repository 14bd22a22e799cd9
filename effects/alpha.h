// Alpha-mask wipe: input 0 gives way to input 1 in the order of a 285 x 228
// greyscale mask. A mask value is the moment (0..255 over the transition) at
// which that spot changes over; spots changing over in this field show the
// clamped mean of the two inputs.
//
// The mask is stretched bilinearly over the area of the picture on the first
// render and kept in the caller's AlphaState, with the picture size, area and
// direction it was made for, until a render needs another one or
// alphaFreeMask (OP_ACTION_END) releases it.
#ifndef VX_EFFECTS_ALPHA_H
#define VX_EFFECTS_ALPHA_H

#include "effects/alphaRows.h"
#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ALPHA_MASK_WIDTH 285
#define ALPHA_MASK_HEIGHT 228
#define ALPHA_MASK_SIZE (ALPHA_MASK_WIDTH * ALPHA_MASK_HEIGHT)

// The stretched mask kept between fields; start from ALPHA_STATE_INIT.
typedef struct AlphaState {
  // The value for picture pixel (x, y) at byte y*w + x, computed for the
  // area of alphaScaledArea only. Null when there is none.
  uint8_t* alphaScaledMask;
  // w*h of the picture it was made for; 0 when there is none.
  int32_t alphaScaledSize;
  // The reverse argument it was made for; -1 after load.
  int32_t alphaScaledReverse;
  // Picture width and height and the area (left, top, right, bottom) it was made for.
  int32_t alphaScaledWidth;
  int32_t alphaScaledHeight;
  ImageArea alphaScaledArea;
} AlphaState;

#define ALPHA_STATE_INIT                                   \
  {                                                        \
    0, 0, -1, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } \
  }

// Where picture pixel (x, y) falls on the mask: cell (mx, my) and the 10-bit
// fractions fx, fy towards the next column and row.
typedef struct AlphaPoint {
  uint32_t mx, fx, my, fy;
} AlphaPoint;

// Scales of a picture of w x h over the mask, in thousandths of a pixel per mask cell.
typedef struct AlphaScale {
  uint32_t sx, sy, stride;
} AlphaScale;

void alphaScaleOf(int32_t w, int32_t h, AlphaScale* scale);
void alphaLocate(const AlphaScale* scale, int32_t x, int32_t y, AlphaPoint* point);
// Bilinear sample of the mask at the point (0..255). Reads only mask bytes:
// below the last row the last row stands in, beyond the last byte the last byte.
uint8_t alphaSample(const uint8_t* mask, const AlphaScale* scale, const AlphaPoint* point);

// The pictures and band of field n of a use of `fields` fields over `mask`:
// a is input 1 and b input 0 (the other way round when `reverse`), and the
// band of mask values that take their mean moves from 0 to 255 (from 255
// down when `reverse`).
AlphaField alphaFieldOf(const uint8_t* mask, int32_t fields, int32_t n, const ImageView* incoming,
                        const ImageView* outgoing, const ImageView* work, int32_t reverse);

// Renders field n of first..N into `work`: every luma byte and chroma pair of
// the area, from the inputs alone.
// `mask` is the ALPHA_MASK_SIZE mask bytes, row-major, read only when the
// stretched mask is (re)built; null when the mask cannot be had.
// reverse != 0 runs the wipe backwards with the mask mirrored top to bottom.
// `work` shares no bytes with either input.
// Returns 0 when done, 1 when the stretched mask was needed and could not be
// made (no memory, or no mask); the work picture is then untouched.
int32_t alphaRender(AlphaState* state, const uint8_t* mask, int32_t first, int32_t N, int32_t n,
                    const ImageView* incoming, const ImageView* outgoing, const ImageView* work,
                    const ImageArea* area, int32_t reverse);
// Releases the stretched mask if there is one.
void alphaFreeMask(AlphaState* state);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_ALPHA_H
