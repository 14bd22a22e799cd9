// PNG stills, read with the limits vxhost's clip inputs use, then converted
// to 4:2:2 as a still clip is.
#include <new>

#include "host/clips/clip.h"
#include "host/clips/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  vxhost::PngLimits limits;
  limits.maxWidth = vxhost::kMaxFieldWidth;
  limits.maxHeight = 2 * vxhost::kMaxFieldHeight;
  try {
    vxhost::RgbImage image;
    std::string error;
    if (vxhost::readPngBytes(bytes, size, "fuzz", &image, &error, limits) && image.width % 2 == 0)
      vxhost::planarOfRgb(image);
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
