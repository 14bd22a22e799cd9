#include "lib/frameBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <utility>

namespace vxmem {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t roundUp(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }

// A whole number of huge pages where that adds at most an eighth to the
// size (a 1920 x 1080 frame fills two), else a whole number of pages.
size_t mappedSize(size_t size) {
  const size_t huge = roundUp(size, kHugePage);
  if (huge - size <= size / 8) return huge;
  return roundUp(size, static_cast<size_t>(sysconf(_SC_PAGESIZE)));
}

// `size` bytes starting at a huge page boundary: the system can only back
// aligned stretches with huge pages.
uint8_t* mapAligned(size_t size) {
  const size_t spare = size >= kHugePage ? kHugePage : 0;
  void* mapped =
      mmap(nullptr, size + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<uint8_t*>(mapped);
  if (spare == 0) return start;
  const auto address = reinterpret_cast<uintptr_t>(start);
  const size_t before = (kHugePage - address % kHugePage) % kHugePage;
  if (before > 0) munmap(start, before);
  if (spare - before > 0) munmap(start + before + size, spare - before);
  // Advice only: without huge pages the bytes work all the same.
  madvise(start + before, size, MADV_HUGEPAGE);
  return start + before;
}

}  // namespace

void FrameBytes::resize(size_t size) {
  if (size <= mapped_) {
    size_ = size;
    return;
  }
  const size_t mapped = mappedSize(size);
  uint8_t* data = mapAligned(mapped);
  release();
  data_ = data;
  size_ = size;
  mapped_ = mapped;
}

void FrameBytes::swap(FrameBytes& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(mapped_, other.mapped_);
}

void FrameBytes::release() {
  if (data_) munmap(data_, mapped_);
  data_ = nullptr;
  size_ = mapped_ = 0;
}

}  // namespace vxmem
