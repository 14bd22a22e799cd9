// A 5 x 7 bitmap font for labels on contact sheets (upper-case letters,
// digits and a little punctuation; lower case is drawn as upper case).
#ifndef VX_HOST_CLIPS_FONT_H
#define VX_HOST_CLIPS_FONT_H

#include <string>

#include "host/clips/png.h"

namespace vxhost {

constexpr int32_t kGlyphWidth = 5;
constexpr int32_t kGlyphHeight = 7;

// Draws `text` with its top-left corner at (x, y), each font pixel `scale`
// pixels square, clipped to the image. Returns the x after the text.
int32_t drawText(RgbImage* image, int32_t x, int32_t y, const std::string& text, int32_t scale,
                 const uint8_t colour[3]);
// Width in pixels of `text` drawn at `scale`.
int32_t textWidth(const std::string& text, int32_t scale);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_FONT_H
