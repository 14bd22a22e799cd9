#include "host/clips/png.h"

#include <png.h>

#include <cstring>

namespace vxhost {
namespace {

uint8_t clampByte(double value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<uint8_t>(value + 0.5);
}

}  // namespace

namespace {

// Finishes a read whose header is in `png`: the size checked against the
// limits, then the pixels decoded. Frees `png` on every path.
bool finishRead(png_image* png, const std::string& name, RgbImage* image, std::string* error,
                const PngLimits& limits) {
  const uint64_t bytes = uint64_t{png->width} * png->height * 3;
  if (png->width > limits.maxWidth || png->height > limits.maxHeight || bytes > limits.maxBytes) {
    *error = name + ": " + std::to_string(png->width) + " x " + std::to_string(png->height) +
             " pixels; at most " + std::to_string(limits.maxWidth) + " x " +
             std::to_string(limits.maxHeight) + " and " + std::to_string(limits.maxBytes >> 20) +
             " MiB can be read";
    png_image_free(png);
    return false;
  }
  png->format = PNG_FORMAT_RGB;
  *image = RgbImage(static_cast<int32_t>(png->width), static_cast<int32_t>(png->height));
  png_color black = {0, 0, 0};
  if (!png_image_finish_read(png, &black, image->rgb.data(), 0, nullptr)) {
    *error = name + ": " + png->message;
    png_image_free(png);
    return false;
  }
  return true;
}

}  // namespace

bool readPng(const std::string& path, RgbImage* image, std::string* error,
             const PngLimits& limits) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    *error = path + ": " + png.message;
    return false;
  }
  return finishRead(&png, path, image, error, limits);
}

bool readPngBytes(const void* bytes, size_t size, const std::string& name, RgbImage* image,
                  std::string* error, const PngLimits& limits) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes, size)) {
    *error = name + ": " + png.message;
    return false;
  }
  return finishRead(&png, name, image, error, limits);
}

bool writePng(const std::string& path, const RgbImage& image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr)) {
    *error = "cannot write " + path + ": " + png.message;
    return false;
  }
  return true;
}

Planar422 planarOfRgb(const RgbImage& image) {
  Planar422 planar(image.width, image.height);
  size_t cw = planar.chromaWidth();
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; x += 2) {
      double u = 0, v = 0;
      for (int32_t k = 0; k < 2; ++k) {
        const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x + k) * 3];
        double r = p[0], g = p[1], b = p[2];
        planar.y[static_cast<size_t>(y) * image.width + x + k] =
            clampByte(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
        u += 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
        v += 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
      }
      planar.u[y * cw + x / 2] = clampByte(u / 2);
      planar.v[y * cw + x / 2] = clampByte(v / 2);
    }
  }
  return planar;
}

RgbImage rgbOfPlanar(const Planar422& planar) {
  RgbImage image(planar.width, planar.height);
  size_t cw = planar.chromaWidth();
  for (int32_t y = 0; y < planar.height; ++y) {
    for (int32_t x = 0; x < planar.width; ++x) {
      double l = 1.164383 * (planar.y[static_cast<size_t>(y) * planar.width + x] - 16);
      double u = planar.u[y * cw + x / 2] - 128;
      double v = planar.v[y * cw + x / 2] - 128;
      uint8_t* p = image.at(x, y);
      p[0] = clampByte(l + 1.596027 * v);
      p[1] = clampByte(l - 0.391762 * u - 0.812968 * v);
      p[2] = clampByte(l + 2.017232 * u);
    }
  }
  return image;
}

}  // namespace vxhost
