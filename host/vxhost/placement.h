// Where a use sits in the output: --offset T and --duration D, in seconds
// or in frames ("50f"), turned into fields of the clips' format.
#ifndef VX_HOST_VXHOST_PLACEMENT_H
#define VX_HOST_VXHOST_PLACEMENT_H

#include <cstdint>
#include <string>

#include "host/clips/clip.h"

namespace vxhost {

// Frames per second as a fraction.
struct FrameRate {
  int64_t num = 25;
  int64_t den = 1;
};

// "25:1", "30000:1001" or "25"; false when malformed or not positive.
bool parseRate(const std::string& text, FrameRate* rate);
bool sameRate(const FrameRate& a, const FrameRate& b);
// "25:1" for a rate given as "25".
std::string rateText(const FrameRate& rate);

struct PlacementOptions {
  std::string offset;    // as given, or empty
  std::string duration;  // as given, or empty
  bool placed() const { return !offset.empty() || !duration.empty(); }
};

struct Placement {
  int64_t headFields = 0;  // fields of input 0 before the use
  int64_t useFields = 0;   // fields of the use, at least two
};

// Whole frames of `text` ("2.5" seconds, rounded to the nearest frame, or
// "50f"); throws CliError naming `option`.
int64_t framesOf(const std::string& option, const std::string& text, const FrameRate& rate);

// The placement in fields; an absent offset is 0, an absent duration one
// second. Throws CliError when the use would have fewer than two fields.
Placement placeUse(const PlacementOptions& options, const ClipFormat& format);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_PLACEMENT_H
