#include "host/runtime/picture.h"

#include <cstring>

namespace vxhost {

namespace {

// Luma plane plus the chroma plane rounded up to whole groups of 16 bytes.
size_t fieldSize(int32_t w, int32_t h) {
  const size_t luma = static_cast<size_t>(w) * static_cast<size_t>(h);
  return luma + ((luma + 15) & ~size_t{15});
}

}  // namespace

Picture::Picture(int32_t w, int32_t h) : width(w), height(h), bytes(fieldSize(w, h), 0) {
  std::memset(bytes.data(), 16, lumaSize());
  // Every chroma byte that belongs to a pixel; the rounding bytes stay 0.
  std::memset(bytes.data() + lumaSize(), 128, lumaSize() & ~size_t{15});
  for (size_t i = lumaSize() & ~size_t{15}; i < lumaSize(); i += 2) {
    size_t u = chromaOffset(static_cast<int32_t>(i % width), static_cast<int32_t>(i / width));
    bytes[u] = bytes[u + 8] = 128;
  }
}

}  // namespace vxhost
