// The library's colour constants.
#ifndef VX_YUV8_YUV8COLORS_H
#define VX_YUV8_YUV8COLORS_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Y 16, U 128, V 128.
extern const YuvTriple yuv8Black;
// Y 240, U 128, V 128: luma above the legal 235, written unclamped.
extern const YuvTriple yuv8White;

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8COLORS_H
