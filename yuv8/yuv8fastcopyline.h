// Single-pixel access by linear index, and copies of pixel runs.
// A pixel operation always covers the luma byte and the pixel's chroma pair.
#ifndef VX_YUV8_YUV8FASTCOPYLINE_H
#define VX_YUV8_YUV8FASTCOPYLINE_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Offset of the U byte of linear pixel i in a w x h picture; V is 8 further.
static inline int32_t yuv8ChromaIndex(int32_t width, int32_t height, int32_t i) {
  return width * height + (i & ~15) + ((i >> 1) & 7);
}

// triple <- Y, U, V of pixel i. Indexes are not checked.
void yuv8GetPixel(const ImageView* view, int32_t i, YuvTriple* triple);
// pixel i <- the triple, unclamped.
void yuv8PutPixel(const ImageView* view, int32_t i, const YuvTriple* triple);
// Luma and chroma pair of src pixel srcIndex -> dst pixel dstIndex.
void yuv8CopyPixel(const ImageView* src, int32_t srcIndex, const ImageView* dst, int32_t dstIndex);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8FASTCOPYLINE_H
