// Generated clips with motion, for demos and for rendering without footage.
#ifndef VX_HOST_CLIPS_BUILTINCLIPS_H
#define VX_HOST_CLIPS_BUILTINCLIPS_H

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

// Generates `frames` frames of the named clip in the given frame format
// (interlaced formats move between the two fields of a frame).
Clip makeBuiltinClip(const std::string& name, const ClipFormat& format, int32_t frames);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_BUILTINCLIPS_H
