/*
 * Reads PNGs from files or memory into RGB through libpng's simplified png_image API, and writes
 * RGB pictures back out. Also converts RGB to and from limited-range 4:2:2 with BT.601 or BT.709
 * luma weights. A read has two steps: a begin call parses the header, then finishRead checks the
 * size against PngLimits. Only after that check does it allocate the pixels and decode.
 */
#include "host/clips/png.h"

#include <png.h>

#include <cstring>

namespace vxhost {
namespace {

uint8_t clampByte(double value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  // The value is clamped, then rounded to the nearest byte; for example, 125.5 becomes 126.
  return static_cast<uint8_t>(value + 0.5);
}

// Luma weights of red and blue; green takes the rest.
struct Weights {
  double kr, kb;
};

Weights weightsOf(ColourMatrix matrix) {
  // Green's weight is 1 - kr - kb: 0.587 for BT.601 and 0.7152 for BT.709.
  return matrix == ColourMatrix::kBt709 ? Weights{0.2126, 0.0722} : Weights{0.299, 0.114};
}

}  // namespace

ColourMatrix matrixForFrame(int32_t frameWidth, int32_t frameHeight) {
  // 720 x 576 stays BT.601, while 1280 x 720 is wider than 1024 and so uses BT.709.
  return frameWidth > 1024 || frameHeight > 576 ? ColourMatrix::kBt709 : ColourMatrix::kBt601;
}

namespace {

// Finishes a read whose header is in `png`: the size checked against the
// limits, then the pixels decoded. Frees `png` on every path.
bool finishRead(png_image* png, const std::string& name, RgbImage* image, std::string* error,
                const PngLimits& limits) {
  // Working in 64 bits keeps a large header from wrapping. For example, 65535 x 65535 x 3 is about
  // 12.9e9 bytes, far over the default 256 MiB.
  const uint64_t bytes = uint64_t{png->width} * png->height * 3;
  if (png->width > limits.maxWidth || png->height > limits.maxHeight || bytes > limits.maxBytes) {
    *error = name + ": " + std::to_string(png->width) + " x " + std::to_string(png->height) +
             " pixels; at most " + std::to_string(limits.maxWidth) + " x " +
             std::to_string(limits.maxHeight) + " and " + std::to_string(limits.maxBytes >> 20) +
             " MiB can be read";
    png_image_free(png);
    return false;
  }
  // Asking for RGB makes libpng convert grey, palette, 16-bit and alpha input to 8-bit RGB. Any
  // alpha is composited on the background passed to the finish call.
  png->format = PNG_FORMAT_RGB;
  *image = RgbImage(static_cast<int32_t>(png->width), static_cast<int32_t>(png->height));
  png_color black = {0, 0, 0};
  // A row stride of 0 means rows packed at width x 3 bytes, which is how RgbImage stores them.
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
  // The simplified API needs the struct zeroed and its version set before the begin call.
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

namespace {

// The description of an RGB picture that libpng's writers take.
png_image pngOf(const RgbImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png;
}

}  // namespace

bool writePng(const std::string& path, const RgbImage& image, std::string* error) {
  png_image png = pngOf(image);
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr)) {
    *error = "cannot write " + path + ": " + png.message;
    return false;
  }
  return true;
}

bool writePng(std::FILE* out, const std::string& name, const RgbImage& image, std::string* error) {
  png_image png = pngOf(image);
  if (!png_image_write_to_stdio(&png, out, 0, image.rgb.data(), 0, nullptr)) {
    *error = "cannot write " + name + ": " + png.message;
    return false;
  }
  return true;
}

// Y = kr R + kg G + kb B scaled to 16..235; U and V are the scaled blue and
// red differences, 16..240.
Planar422 planarOfRgb(const RgbImage& image, ColourMatrix matrix) {
  Planar422 planar(image.width, image.height);
  size_t cw = planar.chromaWidth();
  const Weights w = weightsOf(matrix);
  const double kg = 1 - w.kr - w.kb;
  for (int32_t y = 0; y < image.height; ++y) {
    // Each pair of pixels shares one U and one V, so x steps by 2. Each pixel's chroma is summed,
    // and the pair's mean is stored.
    for (int32_t x = 0; x < image.width; x += 2) {
      double u = 0, v = 0;
      for (int32_t k = 0; k < 2; ++k) {
        const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x + k) * 3];
        double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
        double luma = w.kr * r + kg * g + w.kb * b;
        // White gives luma 1, so Y = 235 with U = V = 128; black gives Y = 16.
        planar.y[static_cast<size_t>(y) * image.width + x + k] = clampByte(16 + 219 * luma);
        // Dividing by 2 (1 - kb) scales B - Y into -0.5..0.5, so 224 times that spans 16..240
        // around 128. For example, pure blue in BT.601 gives 0.886 / 1.772 = 0.5, so U = 240.
        u += 128 + 224 * (b - luma) / (2 * (1 - w.kb));
        v += 128 + 224 * (r - luma) / (2 * (1 - w.kr));
      }
      planar.u[y * cw + x / 2] = clampByte(u / 2);
      planar.v[y * cw + x / 2] = clampByte(v / 2);
    }
  }
  return planar;
}

RgbImage rgbOfPlanar(const Planar422& planar, ColourMatrix matrix) {
  RgbImage image(planar.width, planar.height);
  size_t cw = planar.chromaWidth();
  const Weights w = weightsOf(matrix);
  const double kg = 1 - w.kr - w.kb;
  // Inverse of planarOfRgb: R = Y' + V' (1 - kr) 2, B = Y' + U' (1 - kb) 2.
  const double rv = 2 * (1 - w.kr) * 255 / 224, bu = 2 * (1 - w.kb) * 255 / 224;
  // Green is solved from Y = kr R + kg G + kb B, which gives G = Y - (kb (B - Y) + kr (R - Y)) /
  // kg; hence the negative factors.
  const double gu = -bu * w.kb / kg, gv = -rv * w.kr / kg;
  for (int32_t y = 0; y < planar.height; ++y) {
    for (int32_t x = 0; x < planar.width; ++x) {
      double l = 255.0 / 219 * (planar.y[static_cast<size_t>(y) * planar.width + x] - 16);
      // Each pixel uses the chroma of its pair, at x / 2.
      double u = planar.u[y * cw + x / 2] - 128;
      double v = planar.v[y * cw + x / 2] - 128;
      uint8_t* p = image.at(x, y);
      p[0] = clampByte(l + rv * v);
      p[1] = clampByte(l + gu * u + gv * v);
      p[2] = clampByte(l + bu * u);
    }
  }
  return image;
}

}  // namespace vxhost
