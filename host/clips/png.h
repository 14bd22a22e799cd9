// PNG pictures: stills read as 4:2:2 (BT.601, limited range) and RGB
// pictures written for contact sheets.
#ifndef VX_HOST_CLIPS_PNG_H
#define VX_HOST_CLIPS_PNG_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/clips/planar.h"

namespace vxhost {

struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes per pixel, row-major

  RgbImage() = default;
  RgbImage(int32_t w, int32_t h, uint8_t grey = 0)
      : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, grey) {}
  uint8_t* at(int32_t x, int32_t y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  const uint8_t* at(int32_t x, int32_t y) const {
    return &rgb[(static_cast<size_t>(y) * width + x) * 3];
  }
};

// The largest picture a read decodes. The header's size is checked against
// these before any pixel memory is allocated.
struct PngLimits {
  uint32_t maxWidth = 65535;
  uint32_t maxHeight = 65535;
  uint64_t maxBytes = uint64_t{256} << 20;  // of the decoded RGB picture
};

// Reads any PNG (alpha is composited on black); false with a reason.
bool readPng(const std::string& path, RgbImage* image, std::string* error,
             const PngLimits& limits = {});
// The same from `size` bytes in memory; `name` is used in messages.
bool readPngBytes(const void* bytes, size_t size, const std::string& name, RgbImage* image,
                  std::string* error, const PngLimits& limits = {});
bool writePng(const std::string& path, const RgbImage& image, std::string* error);

// BT.601 limited-range conversions; chroma of a pair is the mean of its two pixels.
Planar422 planarOfRgb(const RgbImage& image);
RgbImage rgbOfPlanar(const Planar422& planar);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_PNG_H
