// A host picture as the library's field-layout picture, without a copy.
#ifndef VX_TESTS_SUPPORT_LIBRARYPICTURES_H
#define VX_TESTS_SUPPORT_LIBRARYPICTURES_H

#include "host/runtime/picture.h"
#include "include/vxfx.h"

namespace vxtest {

inline VxfxPicture fieldPicture(vxhost::Picture& picture) {
  VxfxPicture p{};
  p.layout = VXFX_LAYOUT_FIELD;
  p.width = picture.width;
  p.height = picture.height;
  p.planes[0] = picture.bytes.data();
  return p;
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_LIBRARYPICTURES_H
