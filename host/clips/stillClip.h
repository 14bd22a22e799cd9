// A still picture as a clip: one frame (split into its two fields for an
// interlaced format) repeated for ever.
#ifndef VX_HOST_CLIPS_STILLCLIP_H
#define VX_HOST_CLIPS_STILLCLIP_H

#include <memory>

#include "host/clips/clip.h"
#include "host/clips/png.h"

namespace vxhost {

// `format` gives interlacing, rate and aspect; the size is the picture's.
std::unique_ptr<ClipSource> makeStillClip(const std::string& name, const RgbImage& image,
                                          ClipFormat format, ColourMatrix matrix);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_STILLCLIP_H
