// PNG pictures: stills read as 4:2:2 (limited range, BT.601 or BT.709) and
// RGB pictures written for contact sheets.
#ifndef VX_HOST_CLIPS_PNG_H
#define VX_HOST_CLIPS_PNG_H

#include <cstdint>
#include <cstdio>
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
// Writes to an open stream (left open); `name` is for the message.
bool writePng(std::FILE* out, const std::string& name, const RgbImage& image, std::string* error);

// Standard definition video uses BT.601 colours, high definition BT.709.
enum class ColourMatrix { kBt601, kBt709 };
// BT.709 for pictures wider than 1024 or taller than 576 lines.
ColourMatrix matrixForFrame(int32_t frameWidth, int32_t frameHeight);

// Limited-range conversions; chroma of a pair is the mean of its two pixels.
Planar422 planarOfRgb(const RgbImage& image, ColourMatrix matrix = ColourMatrix::kBt601);
RgbImage rgbOfPlanar(const Planar422& planar, ColourMatrix matrix = ColourMatrix::kBt601);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_PNG_H
