// Converts raw RGBA frames to a progressive 4:2:2 Y4M clip and back with
// the frei0r plug-ins' conversion, so a test can put the library's own
// render (vxhost) beside what a frei0r host gives.
// Usage: vxrgbaclip to-y4m WIDTH HEIGHT < frames.rgba > clip.y4m
//        vxrgbaclip to-rgba < clip.y4m > frames.rgba
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "integrations/common/rgbYuv.h"

namespace {

// One 4:2:2 frame in a single buffer laid out as a Y4M FRAME payload: width * height luma bytes,
// then U and V of half that each. For 4x2 this is 8 luma bytes, U at offset 8, V at offset 12, 16
// bytes in all.
struct Frame422 {
  std::vector<uint8_t> bytes;
  integration::Planar422 planes;
  Frame422(int width, int height) : bytes(static_cast<size_t>(width) * height * 2) {
    uint8_t* y = bytes.data();
    const size_t luma = static_cast<size_t>(width) * height;
    planes = {y, y + luma, y + luma + luma / 2, width, height};
  }
};

int toY4m(int width, int height) {
  // An odd width is refused because every two pixels share one chroma sample.
  if (width <= 0 || height <= 0 || width % 2 != 0) return std::fprintf(stderr, "bad size\n"), 2;
  const auto matrix = integration::matrixForSize(width, height);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  Frame422 frame(width, height);
  std::printf("YUV4MPEG2 W%d H%d F25:1 Ip A1:1 C422\n", width, height);
  // Reads whole frames until a short read, so a trailing partial frame is dropped and the status
  // stays 0.
  while (std::fread(rgba.data(), 1, rgba.size(), stdin) == rgba.size()) {
    integration::rgbaToYuv422(rgba.data(), width, matrix, frame.planes);
    std::fputs("FRAME\n", stdout);
    std::fwrite(frame.bytes.data(), 1, frame.bytes.size(), stdout);
  }
  return 0;
}

int toRgba() {
  char header[256];
  int width = 0, height = 0;
  // W and H must come right after the tag, and the C422 and Ip tokens must be present. Any other
  // clip is refused with status 2.
  if (!std::fgets(header, sizeof header, stdin) ||
      std::sscanf(header, "YUV4MPEG2 W%d H%d", &width, &height) != 2 || width % 2 != 0 ||
      !std::strstr(header, " C422") || !std::strstr(header, " Ip")) {
    return std::fprintf(stderr, "a progressive 4:2:2 Y4M clip needed\n"), 2;
  }
  const auto matrix = integration::matrixForSize(width, height);
  Frame422 frame(width, height);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  char tag[64];
  // Stops with status 0 at end of input or at the first line that does not begin with FRAME. Only
  // a frame cut short fails, with status 1.
  while (std::fgets(tag, sizeof tag, stdin) && std::strncmp(tag, "FRAME", 5) == 0) {
    if (std::fread(frame.bytes.data(), 1, frame.bytes.size(), stdin) != frame.bytes.size())
      return std::fprintf(stderr, "short frame\n"), 1;
    integration::yuv422ToRgba(frame.planes, matrix, rgba.data(), width);
    std::fwrite(rgba.data(), 1, rgba.size(), stdout);
  }
  return 0;
}

}  // namespace

// Status 2 means bad usage or an unsuitable size or header, and status 1 means a truncated frame.
int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "to-y4m" && argc == 4) return toY4m(std::atoi(argv[2]), std::atoi(argv[3]));
  if (mode == "to-rgba" && argc == 2) return toRgba();
  std::fprintf(stderr, "usage: vxrgbaclip to-y4m WIDTH HEIGHT | to-rgba\n");
  return 2;
}
