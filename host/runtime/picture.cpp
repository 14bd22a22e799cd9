#include "host/runtime/picture.h"

#include <cstring>

#include "yuv8/yuv8Alloc.h"

namespace vxhost {

Picture::Picture(int32_t w, int32_t h)
    : width(w), height(h), bytes(static_cast<size_t>(yuv8FieldSize(w, h)), 0) {
  std::memset(bytes.data(), 16, lumaSize());
  // Every chroma byte that belongs to a pixel; the rounding bytes stay 0.
  std::memset(bytes.data() + lumaSize(), 128, lumaSize() & ~size_t{15});
  for (size_t i = lumaSize() & ~size_t{15}; i < lumaSize(); i += 2) {
    size_t u = chromaOffset(static_cast<int32_t>(i % width), static_cast<int32_t>(i / width));
    bytes[u] = bytes[u + 8] = 128;
  }
}

}  // namespace vxhost
