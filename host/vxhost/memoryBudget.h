// The memory a render may take, checked from the clips' frame format before
// any picture is allocated.
#ifndef VX_HOST_VXHOST_MEMORYBUDGET_H
#define VX_HOST_VXHOST_MEMORYBUDGET_H

#include <cstddef>
#include <cstdint>

#include "host/clips/clip.h"

namespace vxhost {

// What a 32-bit process can spare for pictures, whatever the clips' length.
constexpr uint64_t kMemoryBudget = uint64_t{1} << 30;

// Bytes a render of `clipCount` clips of this format holds at most: each
// clip's frame as read (4:4:4 at most) and its 4:2:2 copies, the fields
// handed to the operator, the frame being written and the fields kept for
// a contact sheet.
uint64_t renderBytes(const ClipFormat& format, size_t clipCount);

// Throws CliError (bad input) when renderBytes exceeds kMemoryBudget.
void checkMemoryBudget(const ClipFormat& format, size_t clipCount);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_MEMORYBUDGET_H
