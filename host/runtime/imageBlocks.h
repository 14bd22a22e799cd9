// The memory a bare image was mapped into. The host reads what the image's
// tag list points to only where it lies inside these blocks: an image file is
// data until it has passed, and one wrong word in it must not crash the host.
// A plug-in library has no blocks (null): its pointers are its own code's.
#ifndef VX_HOST_RUNTIME_IMAGEBLOCKS_H
#define VX_HOST_RUNTIME_IMAGEBLOCKS_H

#include <cstddef>
#include <cstdint>

namespace vxhost {

struct ImageBlocks {
  const uint8_t* text = nullptr;  // readable and executable
  size_t textSize = 0;
  uint8_t* data = nullptr;  // readable and writable
  size_t dataSize = 0;
};

// `size` bytes at `p`, aligned to `align`, inside one block (any non-null
// pointer when `blocks` is null).
bool blocksHold(const ImageBlocks* blocks, const void* p, size_t size, size_t align);
// The same, inside the data block: the host writes parameter values there.
bool dataBlockHolds(const ImageBlocks* blocks, const void* p, size_t size, size_t align);
// A function address inside the text block (any when `blocks` is null).
bool textBlockHoldsCode(const ImageBlocks* blocks, const void* code);
// The NUL-terminated text at `p` ends inside the block it starts in.
bool blocksHoldText(const ImageBlocks* blocks, const char* p);

template <typename T>
bool blocksHold(const ImageBlocks* blocks, const T* p, size_t count = 1) {
  return blocksHold(blocks, p, sizeof(T) * count, alignof(T));
}

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_IMAGEBLOCKS_H
