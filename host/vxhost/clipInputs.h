// The clips of a render, from what the user named: Y4M files ("-" for
// standard input), PNG stills, or built-in clip names. Built-in clips and
// stills take the format of the Y4M input, if any; otherwise --size.
#ifndef VX_HOST_VXHOST_CLIPINPUTS_H
#define VX_HOST_VXHOST_CLIPINPUTS_H

#include <string>
#include <vector>

#include "host/clips/clip.h"
#include "host/clips/y4m.h"

namespace vxhost {

struct ClipOptions {
  FieldMode mode = FieldMode::kAsHeader;  // --fields / --progressive
  int32_t frameWidth = 720;               // --size
  int32_t frameHeight = 576;
  int32_t frames = 25;  // --frames, built-in clips
};

// Opens every named clip and checks they agree in size and interlacing.
// Throws CliError (bad input) with a one-line reason.
std::vector<Clip> openClips(const std::vector<std::string>& names, const ClipOptions& options);

// Parses "720x576"; throws CliError on a malformed size.
void parseSize(const std::string& text, int32_t* width, int32_t* height);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_CLIPINPUTS_H
