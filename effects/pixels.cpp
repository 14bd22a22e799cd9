#include "effects/pixels.h"

#include <stdlib.h>

#include "yuv8/yuv8fastcopyline.h"

namespace {

int32_t minimum(int32_t a, int32_t b) { return a < b ? a : b; }

// The block's positions beyond the mask's right or bottom edge are skipped
// without being visited, so a block size far beyond the area costs nothing.
void fillBlock(PixelsState* s, int32_t x0, int32_t y0, int32_t blockWidth, int32_t blockHeight,
               uint8_t level) {
  const int32_t rows = minimum(blockHeight, s->h - y0), cols = minimum(blockWidth, s->w - x0);
  for (int32_t by = 0; by < rows; ++by) {
    for (int32_t bx = 0; bx < cols; ++bx) s->pixelsMask[(y0 + by) * s->w + x0 + bx] = level;
  }
}

// Pixels i0.. of one row whose mask level lies below the threshold, from
// input 1; both pixels of a pair copy the same pair, so order does not matter.
void copyChosen(const ImageView* input1, const ImageView* out, const uint8_t* levels, int32_t cols,
                int32_t i0, int32_t threshold) {
  const uint8_t* s = input1->data + i0;
  uint8_t* d = out->data + i0;
  const uint8_t* sc = input1->data + input1->width * input1->height;
  uint8_t* dc = out->data + out->width * out->height;
  for (int32_t x = 0; x < cols; ++x) {
    if (levels[x] >= threshold) continue;
    const int32_t c = yuv8PairOffset(i0 + x);
    d[x] = s[x];
    dc[c] = sc[c];
    dc[c + 8] = sc[c + 8];
  }
}

}  // namespace

int32_t pixelsMakeMask(PixelsState* state, EffectRandom* random, const ImageArea* area,
                       int32_t blockSize) {
  const int32_t w = area->width, h = area->height;
  state->w = w;
  state->h = h;
  // A block narrower than 2 would be 0 lines tall and the loop would not end.
  if (blockSize < 2) blockSize = 2;
  const int32_t half = blockSize / 2;
  if (w <= 0 || h <= 0) {
    // An empty area still gets a (one-byte) mask, so later fields reuse it.
    state->pixelsMask = static_cast<uint8_t*>(malloc(1));
    return state->pixelsMask ? 1 : 0;
  }
  state->pixelsMask = static_cast<uint8_t*>(malloc(static_cast<uint32_t>(w * h)));
  if (!state->pixelsMask) return 0;
  for (int32_t y0 = 0; y0 < h; y0 += half) {
    for (int32_t x0 = 0; x0 < w; x0 += blockSize) {
      fillBlock(state, x0, y0, blockSize, half, static_cast<uint8_t>(effectRand(random) & 255));
    }
  }
  return 1;
}

void pixelsFreeMask(PixelsState* state) {
  if (state->pixelsMask) {
    free(state->pixelsMask);
    state->pixelsMask = 0;
  }
}

int32_t pixelsRender(PixelsState* state, EffectRandom* random, int32_t first, int32_t N, int32_t n,
                     const ImageView* input1, const ImageView* input0, const ImageView* out,
                     const ImageArea* area, int32_t blockSize) {
  (void)input0;
  const int32_t threshold = (255 * n + 255) / (N - first + 2);
  if (!state->pixelsMask && !pixelsMakeMask(state, random, area, blockSize)) return 1;
  const int32_t w = state->w, h = state->h;
  // A later area or picture other than the mask's: only what lies inside the
  // mask, the area and both pictures is visited.
  const int32_t rows = minimum(minimum(h, area->height), out->height - area->top);
  const int32_t cols = minimum(minimum(w, area->width), input1->width - area->left);
  const int32_t stride = input1->width;
  for (int32_t y = 0; y < rows; ++y) {
    copyChosen(input1, out, state->pixelsMask + y * w, cols, (area->top + y) * stride + area->left,
               threshold);
  }
  return 0;
}
