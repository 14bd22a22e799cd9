// The memory services the loader needs, behind a table so tests can relocate
// into ordinary memory. loaderSystemMemory is the operating system's.
#ifndef VX_WRAPPER_LOADERMEMORY_H
#define VX_WRAPPER_LOADERMEMORY_H

#include <stdint.h>

struct LoaderMemory {
  // A zero-filled, readable and writable block of at least `size` bytes
  // (`size` may be 0), or null.
  uint8_t* (*commit)(uint32_t size);
  // Makes the block readable and executable, no longer writable; 0 on success.
  int (*protectExecute)(uint8_t* block, uint32_t size);
  // Pins the block in physical memory; best effort.
  void (*lock)(uint8_t* block, uint32_t size);
  // Makes freshly written code visible to instruction fetch.
  void (*flushInstructions)(uint8_t* block, uint32_t size);
  // Gives a committed block back.
  void (*release)(uint8_t* block, uint32_t size);
};

// mmap, mprotect, mlock, munmap.
const LoaderMemory* loaderSystemMemory(void);

#endif  // VX_WRAPPER_LOADERMEMORY_H
