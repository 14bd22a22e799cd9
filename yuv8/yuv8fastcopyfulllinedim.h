// Copies bounded by an area: the whole area, one area row, one area column.
// Callers pass areas, rows and columns inside both pictures; the row and
// column copies clip anything else to the pictures, so they never touch
// memory outside the buffers.
#ifndef VX_YUV8_YUV8FASTCOPYFULLLINEDIM_H
#define VX_YUV8_YUV8FASTCOPYFULLLINEDIM_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Every pixel of the area, rows top to bottom, pixels left to right, to the
// same position; both indexes use src's width.
void yuv8CopyArea(const ImageView* src, const ImageView* dst, const ImageArea* area);
// Area column c onto area column d (relative to the area's left) over the
// area's rows, top to bottom; both indexes use dst's width.
void yuv8CopyAreaColumn(const ImageView* src, const ImageView* dst, const ImageArea* area,
                        int32_t c, int32_t d);
// Area row r onto area row s (relative to the area's top) over the area's
// columns, left to right; each index uses its own picture's width.
void yuv8CopyAreaRow(const ImageView* src, const ImageView* dst, const ImageArea* area, int32_t r,
                     int32_t s);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8FASTCOPYFULLLINEDIM_H
