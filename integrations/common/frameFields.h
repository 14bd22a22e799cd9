// How a host's video frames map onto the fields of one use: a packed 4:2:2
// frame as its fields in temporal order, and a frame's place in the use as
// field indices. Shared by the host integrations; nothing here knows a host.
#ifndef VX_INTEGRATIONS_COMMON_FRAMEFIELDS_H
#define VX_INTEGRATIONS_COMMON_FRAMEFIELDS_H

#include <cstdint>

#include "include/vxfx.h"

namespace integration {

enum class FrameScan { kProgressive, kTopFieldFirst, kBottomFieldFirst };

// The pictures of a packed frame (`layout` YUYV or UYVY, width * 2 bytes a
// line) in temporal order: the whole frame when progressive, else its two
// fields, each every other line of the frame, the first one in time first.
// Writes fields[0] (and fields[1]) and returns 1 or 2. An interlaced frame
// needs an even height; the caller decides what to do otherwise.
int framePictures(uint8_t* image, VxfxLayout layout, int width, int height, FrameScan scan,
                  VxfxPicture fields[2]);

// The fields of a use that is `length` frames long (at least 1): the last
// field index, and the index of the first field of the frame at `position`
// (held to 0..length-1); the frame's second field, if any, follows it.
struct UseFields {
  int lastField;
  int firstField;
};
UseFields useFields(int64_t position, int64_t length, bool interlaced);

}  // namespace integration

#endif  // VX_INTEGRATIONS_COMMON_FRAMEFIELDS_H
