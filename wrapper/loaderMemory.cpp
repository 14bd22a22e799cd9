#include "wrapper/loaderMemory.h"

#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ADDRESS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VX_ADDRESS_SANITIZER 1
#endif
#ifdef VX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

// mmap refuses empty mappings; an empty block still gets one page.
size_t mappedSize(uint32_t size) { return size ? size : 1; }

uint8_t* systemCommit(uint32_t size) {
  void* block =
      mmap(nullptr, mappedSize(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
#ifdef VX_ADDRESS_SANITIZER
  // AddressSanitizer may leave the shadow of pages it unmapped (a freed large
  // heap block) poisoned; a fresh mapping at that address is ours to use.
  __asan_unpoison_memory_region(block, mappedSize(size));
#endif
  return static_cast<uint8_t*>(block);
}

int systemProtectExecute(uint8_t* block, uint32_t size) {
  return mprotect(block, mappedSize(size), PROT_READ | PROT_EXEC);
}

void systemLock(uint8_t* block, uint32_t size) { (void)mlock(block, mappedSize(size)); }

// x86 keeps instruction fetch coherent with stores; nothing to do.
void systemFlushInstructions(uint8_t* block, uint32_t size) {
  (void)block;
  (void)size;
}

void systemRelease(uint8_t* block, uint32_t size) { (void)munmap(block, mappedSize(size)); }

const LoaderMemory systemMemory = {systemCommit, systemProtectExecute, systemLock,
                                   systemFlushInstructions, systemRelease};

}  // namespace

const LoaderMemory* loaderSystemMemory(void) { return &systemMemory; }
