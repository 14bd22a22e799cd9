// Records shared by all picture code: the host's field record, the view and
// area the library and effects work with, and one pixel's colour.
//
// Picture buffer of width w, height h: w*h luma bytes, row-major, then the
// chroma plane at w*h (not rounded) in groups of 16 bytes per 16 linear pixel
// indexes, 8 U then 8 V; pixels 2k and 2k+1 share one U and one V byte.
#ifndef VX_YUV8_YUV8TYPES_H
#define VX_YUV8_YUV8TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The host's record of one field. Modules read it and never write it.
typedef struct FieldImage {
  uint8_t* data;
  int16_t width;
  int16_t height;
  int16_t areaX;
  int16_t areaY;
  int16_t areaWidth;
  int16_t areaHeight;
} FieldImage;

// A picture as every library function and effect takes it; owns nothing.
typedef struct ImageView {
  uint8_t* data;
  int32_t width;
  int32_t height;
} ImageView;

// The area of a field: right and bottom are exclusive; the margins count
// columns and rows of the picture outside the area.
typedef struct ImageArea {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  int32_t right;
  int32_t bottom;
  int32_t leftMargin;
  int32_t rightMargin;
  int32_t topMargin;
  int32_t bottomMargin;
  int32_t horizontalMargins;
  int32_t verticalMargins;
} ImageArea;

typedef struct YuvTriple {
  uint8_t y;
  uint8_t u;
  uint8_t v;
} YuvTriple;

// The bytes of a w x h picture buffer: the luma plane, then the chroma
// plane rounded up to whole groups of 16 bytes.
static inline int32_t yuv8FieldBytes(int32_t width, int32_t height) {
  const int32_t luma = width * height;
  return ((luma + 15) & ~15) + luma;
}

#ifdef __cplusplus
}  // extern "C"
#endif

// The host's i386 layout; the library's native records widen the address.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(FieldImage, data) == 0 && offsetof(FieldImage, width) == 4 &&
                  offsetof(FieldImage, height) == 6 && offsetof(FieldImage, areaX) == 8 &&
                  offsetof(FieldImage, areaY) == 10 && offsetof(FieldImage, areaWidth) == 12 &&
                  offsetof(FieldImage, areaHeight) == 14 && sizeof(FieldImage) == 16,
              "FieldImage is the host's 16-byte i386 record");
static_assert(sizeof(ImageView) == 12, "ImageView");
#endif
static_assert(sizeof(ImageArea) == 48, "ImageArea is twelve 32-bit integers");
static_assert(sizeof(YuvTriple) == 3, "YuvTriple");

#endif  // VX_YUV8_YUV8TYPES_H
