// Generated clips with motion, for demos and for rendering without footage.
#ifndef VX_HOST_CLIPS_BUILTINCLIPS_H
#define VX_HOST_CLIPS_BUILTINCLIPS_H

#include <memory>
#include <string>
#include <vector>

#include "host/clips/clip.h"

namespace vxhost {

struct BuiltinClipInfo {
  const char* name;
  const char* description;
};

const std::vector<BuiltinClipInfo>& builtinClips();
bool isBuiltinClip(const std::string& name);

// The named clip, `frames` frames long in the given frame format, each field
// drawn when it is asked for (interlaced formats move between the two fields
// of a frame).
std::unique_ptr<ClipSource> makeBuiltinClip(const std::string& name, const ClipFormat& format,
                                            int32_t frames);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_BUILTINCLIPS_H
