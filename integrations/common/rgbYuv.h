// RGBA pictures (8 bits per channel, R G B A in memory) to and from planar
// YUV 4:2:2 in limited range (luma 16..235, chroma 16..240), as the frei0r
// plug-ins hand them to the operators. BT.601 coefficients for
// standard-definition sizes (up to 1024 x 576), BT.709 above. Chroma of a
// pixel pair is the mean of the two pixels' chroma; on the way back both
// pixels take their pair's chroma. Integer arithmetic with 16 fraction bits
// gives the same bytes on every platform.
#ifndef VX_INTEGRATIONS_COMMON_RGBYUV_H
#define VX_INTEGRATIONS_COMMON_RGBYUV_H

#include <cstddef>
#include <cstdint>

namespace integration {

enum class YuvMatrix { kBt601, kBt709 };

// BT.709 when the picture is wider than 1024 or taller than 576 pixels.
YuvMatrix matrixForSize(int width, int height);

// Planar 4:2:2 of an even width: Y width x height, U and V width/2 x height.
struct Planar422 {
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
  int width;  // even
  int height;
};

// Converts `rgba` (rgbaWidth x height, rgbaWidth <= dst.width): an odd
// width's last pixel is repeated to fill the even picture. Alpha is ignored.
void rgbaToYuv422(const uint8_t* rgba, int rgbaWidth, YuvMatrix matrix, const Planar422& dst);

// Converts the first rgbaWidth columns of `src` back to opaque RGBA
// (alpha 255), each channel clamped to 0..255.
void yuv422ToRgba(const Planar422& src, YuvMatrix matrix, uint8_t* rgba, int rgbaWidth);

}  // namespace integration

#endif  // VX_INTEGRATIONS_COMMON_RGBYUV_H
