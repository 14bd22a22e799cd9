// The library's view of a host field held as planes, without a copy; shared
// by the in-order backend and the field renderers of the threaded render.
#ifndef VX_HOST_RUNTIME_LIBRARYPICTURE_H
#define VX_HOST_RUNTIME_LIBRARYPICTURE_H

#include "host/runtime/usePlan.h"
#include "include/vxfx.h"

namespace vxhost {

inline VxfxPicture planarPicture(const PlanarField& field) {
  VxfxPicture p{};
  p.layout = VXFX_LAYOUT_YUV422P;
  p.width = field.width;
  p.height = field.height;
  for (int i = 0; i < 3; ++i) {
    p.planes[i] = field.planes[i];
    p.strides[i] = field.strides[i];
  }
  return p;
}

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_LIBRARYPICTURE_H
