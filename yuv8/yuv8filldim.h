// Painting every pixel of an area in one colour.
#ifndef VX_YUV8_YUV8FILLDIM_H
#define VX_YUV8_YUV8FILLDIM_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Every pixel of the area (inside the picture) <- colour, rows top to bottom,
// pixels left to right. An odd left or even right edge also sets the chroma
// of the pixel sharing the edge pixel's pair.
void yuv8FillArea(const ImageView* view, const ImageArea* area, const YuvTriple* colour);
// yuv8FillArea with yuv8Black.
void yuv8FillAreaBlack(const ImageView* view, const ImageArea* area);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8FILLDIM_H
