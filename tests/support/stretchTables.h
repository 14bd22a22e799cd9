// Stretch tables of a test's own: zeroed (no row set up) and on the heap,
// as they are too large for a comfortable stack frame.
#ifndef VX_TESTS_SUPPORT_STRETCHTABLES_H
#define VX_TESTS_SUPPORT_STRETCHTABLES_H

#include <memory>

#include "yuv8/yuv8Area.h"

namespace vxtest {

inline std::unique_ptr<Yuv8StretchTables> newStretchTables() {
  return std::make_unique<Yuv8StretchTables>();
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_STRETCHTABLES_H
