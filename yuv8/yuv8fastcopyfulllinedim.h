// Copies bounded by an area: the whole area, one area row, one area column.
// Nothing is clipped: areas, rows and columns lie inside both pictures.
#ifndef VX_YUV8_YUV8FASTCOPYFULLLINEDIM_H
#define VX_YUV8_YUV8FASTCOPYFULLLINEDIM_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Every pixel of the area, rows top to bottom, pixels left to right, to the
// same position; both indexes use src's width.
void yuv8CopyArea(const ImageView* src, const ImageView* dst, const ImageArea* area);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8FASTCOPYFULLLINEDIM_H
