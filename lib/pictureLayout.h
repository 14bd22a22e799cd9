// Conversions at the library's edge between the layouts hosts hold (planar
// and packed 4:2:2) and the operators' field layout, one line at a time.
#ifndef VX_LIB_PICTURELAYOUT_H
#define VX_LIB_PICTURELAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "include/vxfx.h"

// Bytes of a field-layout picture: luma, then chroma rounded up to 16 bytes;
// 0 when the size is out of range.
size_t fieldLayoutSize(int width, int height);

// Checks a picture's layout, size, planes and strides; false with a reason.
bool checkPicture(const VxfxPicture& picture, const char* role, std::string* error);

// Whether two checked pictures have a byte in common.
bool picturesShareBytes(const VxfxPicture& a, const VxfxPicture& b);
// Whether two checked pictures are the same bytes in the same layout.
bool samePicture(const VxfxPicture& a, const VxfxPicture& b);

// Writes the picture into `field` (fieldLayoutSize bytes), rounding bytes zero.
void fieldFromPicture(const VxfxPicture& picture, uint8_t* field);
// Writes `field` into the picture's planes.
void pictureFromField(const uint8_t* field, const VxfxPicture& picture);

#endif  // VX_LIB_PICTURELAYOUT_H
