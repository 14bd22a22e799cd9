// Pixels: input 1 replaces input 0 block by block in random order.
//
// Each block of the area draws one random level 0..255 on the first render
// after load or after pixelsFreeMask; a block shows input 1 once its level
// lies below a threshold that grows with the field index. The mask lives in
// the caller's PixelsState until pixelsFreeMask (OP_ACTION_END).
#ifndef VX_EFFECTS_PIXELS_H
#define VX_EFFECTS_PIXELS_H

#include "effects/effectRandom.h"
#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The block mask kept between fields. All zero is the state after load.
typedef struct PixelsState {
  uint8_t* pixelsMask;  // w x h levels of the area it was built on, or null
  int32_t w;
  int32_t h;
} PixelsState;

// Renders field n of 0..N into `out` (already holding input 0's area),
// drawing the levels of a new mask from `random`. Returns 0 when done, 1 when
// the mask cannot be allocated.
int32_t pixelsRender(PixelsState* state, EffectRandom* random, int32_t first, int32_t N, int32_t n,
                     const ImageView* input1, const ImageView* input0, const ImageView* out,
                     const ImageArea* area, int32_t blockSize);
// pixelsRender into an `out` that does not hold input 0: as copying input 0's
// area into it first and then rendering, to the byte.
int32_t pixelsRenderOverInput0(PixelsState* state, EffectRandom* random, int32_t first, int32_t N,
                               int32_t n, const ImageView* input1, const ImageView* input0,
                               const ImageView* out, const ImageArea* area, int32_t blockSize);
// Builds the mask for the area: 1 when built, 0 when malloc fails.
int32_t pixelsMakeMask(PixelsState* state, EffectRandom* random, const ImageArea* area,
                       int32_t blockSize);
// Releases the mask if there is one.
void pixelsFreeMask(PixelsState* state);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_EFFECTS_PIXELS_H
