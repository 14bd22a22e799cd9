// Pixel stores that keep computed values inside the legal ranges of 8-bit
// video: luma 16..235, chroma 16..240, by one table lookup per byte.
#ifndef VX_YUV8_YUV8CROP_H
#define VX_YUV8_YUV8CROP_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Entry i is i clamped to 16..235 (luma) and to 16..240 (chroma).
extern const uint8_t yuv8CropY[256];
extern const uint8_t yuv8CropC[256];

// dst pixel dstIndex <- the src pixel's luma and chroma pair, each clamped.
void yuv8CopyPixelCropped(const ImageView* src, int32_t srcIndex, const ImageView* dst,
                          int32_t dstIndex);
// Pixel i <- the triple, clamped.
void yuv8PutPixelCropped(const ImageView* view, int32_t i, const YuvTriple* triple);
// Luma of pixel i <- value (0..255) clamped; the chroma is not touched.
void yuv8PutLumaCropped(const ImageView* view, int32_t i, int32_t value);
// Chroma pair of pixel i <- the triple's U and V clamped; luma and triple Y untouched.
void yuv8PutChromaCropped(const ImageView* view, int32_t i, const YuvTriple* triple);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8CROP_H
