// Picture buffers for tests: owned storage with a FieldImage and an ImageView
// on it, filled with a sentinel or random bytes.
#ifndef VX_TESTS_SUPPORT_TESTPICTURES_H
#define VX_TESTS_SUPPORT_TESTPICTURES_H

#include <cstdint>
#include <random>
#include <vector>

#include "yuv8/yuv8Alloc.h"
#include "yuv8/yuv8Types.h"

namespace vxtest {

// Default fill of a new picture, so bytes a routine never wrote stay recognisable.
inline constexpr uint8_t kSentinel = 0xA5;

struct Picture {
  std::vector<uint8_t> bytes;
  FieldImage field{};
  ImageView view{};

  // The buffer is sized by yuv8FieldSize for luma plus chroma; width and height are narrowed to
  // int16_t in the field, and the area starts as the whole picture.
  Picture(int32_t width, int32_t height, uint8_t fill = kSentinel)
      : bytes(static_cast<size_t>(yuv8FieldSize(width, height)), fill) {
    field.data = bytes.data();
    field.width = static_cast<int16_t>(width);
    field.height = static_cast<int16_t>(height);
    setArea(0, 0, width, height);
    view = {bytes.data(), width, height};
  }
  // Both data pointers are re-aimed at this copy's own bytes; without this the copy's field and
  // view would still point into the other picture's storage.
  Picture(const Picture& other) : bytes(other.bytes), field(other.field), view(other.view) {
    field.data = bytes.data();
    view.data = bytes.data();
  }
  Picture& operator=(const Picture& other) {
    bytes = other.bytes;
    field = other.field;
    view = other.view;
    field.data = view.data = bytes.data();
    return *this;
  }

  void setArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    field.areaX = static_cast<int16_t>(x);
    field.areaY = static_cast<int16_t>(y);
    field.areaWidth = static_cast<int16_t>(w);
    field.areaHeight = static_cast<int16_t>(h);
  }
  // Derived from the field's area members by yuv8AreaOfField, so it follows the latest setArea.
  ImageArea area() const {
    ImageArea a;
    yuv8AreaOfField(&a, &field);
    return a;
  }
  int32_t lumaSize() const { return view.width * view.height; }
  uint8_t& luma(int32_t x, int32_t y) { return bytes[static_cast<size_t>(y * view.width + x)]; }
  // Offset of the U byte of linear pixel i; V is 8 bytes further.
  size_t chromaOffset(int32_t i) const {
    return static_cast<size_t>(lumaSize() + (i & ~15) + ((i >> 1) & 7));
  }
  uint8_t& chromaU(int32_t i) { return bytes[chromaOffset(i)]; }
  uint8_t& chromaV(int32_t i) { return bytes[chromaOffset(i) + 8]; }

  // Each seed gives the same bytes every run, chroma included.
  void fillRandom(uint32_t seed) {
    std::mt19937 gen(seed);
    for (auto& b : bytes) b = static_cast<uint8_t>(gen());
  }
};

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_TESTPICTURES_H
