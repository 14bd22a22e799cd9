/*
 * Link-time wraps of malloc and free keep a record of each block still held, with its size, so a
 * test can find a module's buffers by byte count alone. refuseAllocationsOf makes requests of one
 * size fail until it is reset to 0. A free drops the record before the block goes back to the real
 * allocator.
 */
#include "tests/modules/heapWatch.h"

#include <algorithm>
#include <utility>

extern "C" void* __real_malloc(size_t size);
extern "C" void __real_free(void* p);

namespace {

struct Watch {
  std::vector<std::pair<void*, size_t>> live;
  size_t refused = 0;
};

// Built on first use: module code may allocate before static initialisation ends.
Watch& watch() {
  static Watch w;
  return w;
}

}  // namespace

extern "C" void* __wrap_malloc(size_t size) {
  Watch& w = watch();
  // With refused at 0 nothing is refused. A refused request never reaches the real malloc and
  // leaves no record.
  if (w.refused != 0 && size == w.refused) return nullptr;
  void* p = __real_malloc(size);
  if (p) w.live.emplace_back(p, size);
  return p;
}

extern "C" void __wrap_free(void* p) {
  auto& live = watch().live;
  // Drops every record with this address. Freeing a pointer that was never recorded leaves the
  // list as it was.
  live.erase(std::remove_if(live.begin(), live.end(),
                            [p](const std::pair<void*, size_t>& b) { return b.first == p; }),
             live.end());
  __real_free(p);
}

namespace vxtest {

std::vector<uint8_t*> liveBlocks(size_t size) {
  std::vector<uint8_t*> blocks;
  for (const auto& [p, s] : watch().live)
    if (s == size) blocks.push_back(static_cast<uint8_t*>(p));
  return blocks;
}

void refuseAllocationsOf(size_t size) { watch().refused = size; }

}  // namespace vxtest
