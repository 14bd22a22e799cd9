// The bytes of a frame or field kept from frame to frame: mapped once and
// never filled by the program (the system hands out zeroed pages),
// where large enough in huge pages, so that reading or rendering into them
// the first time takes one page fault per 2 MiB rather than per 4 KiB.
#ifndef VX_LIB_FRAMEBYTES_H
#define VX_LIB_FRAMEBYTES_H

#include <cstddef>
#include <cstdint>

namespace vxmem {

class FrameBytes {
 public:
  FrameBytes() = default;
  ~FrameBytes() { release(); }
  FrameBytes(FrameBytes&& other) noexcept { swap(other); }
  FrameBytes& operator=(FrameBytes&& other) noexcept {
    swap(other);
    return *this;
  }
  FrameBytes(const FrameBytes&) = delete;
  FrameBytes& operator=(const FrameBytes&) = delete;

  // Makes the size `size`; what the bytes held is kept only when the size
  // does not grow past what is mapped. Throws std::bad_alloc when the
  // system has no memory for them.
  void resize(size_t size);
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // What the size can grow to and keep its bytes.
  size_t mapped() const { return mapped_; }
  bool empty() const { return size_ == 0; }
  void swap(FrameBytes& other) noexcept;

 private:
  void release();

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
};

}  // namespace vxmem

#endif  // VX_LIB_FRAMEBYTES_H
