// Sizing and allocating field pictures, views and areas of a host field, and
// the copy of a work picture's area back into the field.
#ifndef VX_YUV8_YUV8ALLOC_H
#define VX_YUV8_YUV8ALLOC_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Luma plane plus the chroma plane rounded up to whole groups of 16 bytes.
int32_t yuv8FieldSize(int32_t width, int32_t height);
// New uninitialised buffer of yuv8FieldSize bytes from malloc, or null; free with free.
uint8_t* yuv8AllocField(int32_t width, int32_t height);
void yuv8ViewOfField(ImageView* view, const FieldImage* field);
// The twelve area values of the field; nothing is clamped.
void yuv8AreaOfField(ImageArea* area, const FieldImage* field);
// Copies the field's area from `source` (same width and height as the field)
// into the field's picture; chroma by pairs stepping from the area's first column.
void yuv8CopyAreaToField(const ImageView* source, const FieldImage* field);
// 1 when (x, y) lies inside the area (right and bottom exclusive), else 0.
int32_t yuv8InArea(const ImageArea* area, int32_t x, int32_t y);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8ALLOC_H
