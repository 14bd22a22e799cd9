// Copies bounded by the pictures: the whole buffer, one full row, one full
// column. Callers pass rows and columns inside both pictures; anything else
// is clipped to the pictures, so nothing outside the buffers is touched.
#ifndef VX_YUV8_YUV8FASTCOPYFULLLINE_H
#define VX_YUV8_YUV8FASTCOPYFULLLINE_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The whole buffer of src (luma, chroma and the chroma plane's rounding
// bytes) as one block, cut short if dst's buffer is smaller.
void yuv8CopyImage(const ImageView* src, const ImageView* dst);
// Column c onto column d over dst's rows, top to bottom; both indexes use dst's width.
void yuv8CopyFullColumn(const ImageView* src, const ImageView* dst, int32_t c, int32_t d);
// Row r onto row s over dst's columns, left to right; each index uses its own
// picture's width.
void yuv8CopyFullRow(const ImageView* src, const ImageView* dst, int32_t r, int32_t s);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8FASTCOPYFULLLINE_H
