// A clip as the host serves it: its frame format and its field pictures in
// temporal order (two per frame when interlaced, one when progressive).
#ifndef VX_HOST_CLIPS_CLIP_H
#define VX_HOST_CLIPS_CLIP_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/runtime/picture.h"

namespace vxhost {

enum class Interlace { kProgressive, kTopFirst, kBottomFirst };

struct ClipFormat {
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  std::string rate = "25:1";   // Y4M F value
  std::string aspect = "0:0";  // Y4M A value (0:0 unknown)
  Interlace interlace = Interlace::kProgressive;

  int32_t fieldsPerFrame() const { return interlace == Interlace::kProgressive ? 1 : 2; }
  int32_t fieldHeight() const { return frameHeight / fieldsPerFrame(); }
};

struct Clip {
  std::string name;
  ClipFormat format;
  std::vector<Picture> fields;  // temporal order
  bool still = false;           // one picture to repeat for every field

  // Field n; a shorter clip repeats its last field.
  const Picture& field(int32_t n) const {
    size_t i = static_cast<size_t>(n);
    return fields[i < fields.size() ? i : fields.size() - 1];
  }
};

// Largest pictures the operators can draw: the stretch tables hold 4096
// entries, and field sizes are 16-bit.
constexpr int32_t kMaxFieldWidth = 4094;
constexpr int32_t kMaxFieldHeight = 32767;

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_CLIP_H
