/*
 * Fills a reader's frame buffer from a clip that produces its fields one at a time. Each field of
 * frame f is written into its own lines of a 4:2:2 frame. The field comes from the clip's planes
 * when it has them, and otherwise from its field-layout picture.
 */
#include "host/clips/clip.h"

namespace vxhost {

// Clips made field by field (generated clips, stills) copy their fields
// into the frame's storage.
bool ClipSource::readFrame(int64_t f, FrameBuffer* frame) {
  const ClipFormat& clipFormat = format();
  const int32_t perFrame = clipFormat.fieldsPerFrame();
  // Only the frame's first field is checked here; for a later field past the end, field() repeats
  // the last one.
  if (!hasField(f * perFrame)) return false;
  if (frame->converted.width != clipFormat.frameWidth ||
      frame->converted.height != clipFormat.frameHeight) {
    frame->converted = Planar422(clipFormat.frameWidth, clipFormat.frameHeight);
  }
  frame->planes = planesOf(frame->converted);
  for (int32_t slot = 0; slot < perFrame; ++slot) {
    const int64_t n = f * perFrame + slot;
    // Slot 0 is the field that is first in time, so in a bottom-first clip it goes to the odd
    // lines.
    const PlanarField target =
        clipFormat.interlaced()
            ? fieldOfPlanes(frame->planes,
                            slot == 0 ? clipFormat.firstParity() : 1 - clipFormat.firstParity())
            : frame->planes;
    PlanarField planes;
    if (this->planes(n, &planes)) {
      copyPlanes(planes, target);
    } else {
      const Picture* picture = field(n);
      if (!picture) return false;
      planesFromPicture(*picture, target);
    }
  }
  return error().empty();
}

}  // namespace vxhost
