#include "host/runtime/allocatorTuning.h"

#include <malloc.h>

namespace vxhost {

void keepFieldBuffersInHeap() {
  // 32-bit glibc maps every block above 512 KiB afresh and unmaps it on free;
  // a 1920 x 540 field is 2 MiB. Fields of up to 4094 x 32767 stay below this.
  constexpr int kThreshold = 256 << 20;
  mallopt(M_MMAP_THRESHOLD, kThreshold);
  mallopt(M_TRIM_THRESHOLD, kThreshold);
}

}  // namespace vxhost
