// Process-wide allocator settings for programs that render fields.
#ifndef VX_HOST_RUNTIME_ALLOCATORTUNING_H
#define VX_HOST_RUNTIME_ALLOCATORTUNING_H

namespace vxhost {

// Keeps field-sized buffers (the host's input copies and the modules' work
// pictures, up to several MiB) in the heap instead of fresh mappings, so each
// field does not pay the page faults of new memory. Call once at start-up.
void keepFieldBuffersInHeap();

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_ALLOCATORTUNING_H
