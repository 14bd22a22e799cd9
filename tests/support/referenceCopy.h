// Plain reference path for tests: the area copy one pixel at a time, as
// yuv8CopyArea is defined.
#ifndef VX_TESTS_SUPPORT_REFERENCECOPY_H
#define VX_TESTS_SUPPORT_REFERENCECOPY_H

#include <cstdint>

#include "yuv8/yuv8Types.h"
#include "yuv8/yuv8fastcopyline.h"

namespace vxtest {

// Every pixel of the area, both indexes in src's width.
inline void refCopyArea(const ImageView* src, const ImageView* dst, const ImageArea& area) {
  const int32_t w = src->width;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) yuv8CopyPixel(src, y * w + x, dst, y * w + x);
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_REFERENCECOPY_H
