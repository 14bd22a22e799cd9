// Painting every pixel of an area in one colour.
#ifndef VX_YUV8_YUV8FILLDIM_H
#define VX_YUV8_YUV8FILLDIM_H

#include "yuv8/yuv8Area.h"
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
// The pixels of the area outside the covered rectangles (picture
// coordinates, x0 <= x1 and y0 <= y1, at most two, which may reach past the
// area) <- colour, with the chroma pairs they share with covered pixels:
// the bytes yuv8FillArea leaves there. The parts of neighbouring rows that
// meet across the picture's edge are painted as one run.
void yuv8FillAreaAround(const ImageView* view, const ImageArea* area, const CornerRect* covered,
                        int32_t count, const YuvTriple* colour);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8FILLDIM_H
