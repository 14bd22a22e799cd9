// The heap blocks module code holds, seen through link-time wraps of malloc
// and free (a test linking heapWatch.cpp links with -Wl,--wrap=malloc
// -Wl,--wrap=free). A module keeps its state out of reach; its buffers show
// here by size.
#ifndef VX_TESTS_MODULES_HEAPWATCH_H
#define VX_TESTS_MODULES_HEAPWATCH_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxtest {

// Blocks of exactly `size` bytes allocated and not yet freed, oldest first.
std::vector<uint8_t*> liveBlocks(size_t size);
// Allocations of exactly `size` bytes fail from now on; 0 refuses none.
void refuseAllocationsOf(size_t size);

}  // namespace vxtest

#endif  // VX_TESTS_MODULES_HEAPWATCH_H
