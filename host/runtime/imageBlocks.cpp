/*
 * Checks whether pointers read from an image lie inside its mapped text or data block, using
 * address arithmetic only. Only blocksHoldText reads memory, and its search stays within a block.
 * A null ImageBlocks accepts any pointer, but null or misaligned pointers still fail wherever a
 * function tests for them.
 */
#include "host/runtime/imageBlocks.h"

#include <cstring>
#include <utility>

namespace vxhost {
namespace {

// Compared as integers: the pointers may lie anywhere, in no object at all.
bool within(const void* p, size_t size, const void* start, size_t blockSize) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(p), begin = reinterpret_cast<uintptr_t>(start);
  // The offset is checked first and then the room left after it, so nothing overflows. For
  // example, with a 100-byte block at 0x1000, p at 0x1060 has offset 96 and 4 bytes left, so a
  // size of 8 fails.
  return start && at >= begin && at - begin <= blockSize && size <= blockSize - (at - begin);
}

bool aligned(const void* p, size_t align) { return reinterpret_cast<uintptr_t>(p) % align == 0; }

}  // namespace

bool blocksHold(const ImageBlocks* blocks, const void* p, size_t size, size_t align) {
  if (!p || !aligned(p, align)) return false;
  if (!blocks) return true;
  return within(p, size, blocks->text, blocks->textSize) ||
         within(p, size, blocks->data, blocks->dataSize);
}

bool dataBlockHolds(const ImageBlocks* blocks, const void* p, size_t size, size_t align) {
  if (!p || !aligned(p, align)) return false;
  return !blocks || within(p, size, blocks->data, blocks->dataSize);
}

bool textBlockHoldsCode(const ImageBlocks* blocks, const void* code) {
  return !blocks || within(code, 1, blocks->text, blocks->textSize);
}

bool blocksHoldText(const ImageBlocks* blocks, const char* p) {
  if (!p) return false;
  if (!blocks) return true;
  for (const auto& [start, size] :
       {std::pair<const uint8_t*, size_t>{blocks->text, blocks->textSize},
        {blocks->data, blocks->dataSize}}) {
    if (!within(p, 1, start, size)) continue;
    // This counts the bytes from p to the end of the block. The search for the terminating NUL
    // stops there, so it never reads past the block.
    const size_t left = size - static_cast<size_t>(reinterpret_cast<const uint8_t*>(p) - start);
    return std::memchr(p, 0, left) != nullptr;
  }
  return false;
}

}  // namespace vxhost
