// The clips of a render, from what the user named: Y4M files ("-" for
// standard input), PNG stills, or built-in clip names. Built-in clips and
// stills take the format of the Y4M input, if any; otherwise --size and
// --rate.
#ifndef VX_HOST_VXHOST_CLIPINPUTS_H
#define VX_HOST_VXHOST_CLIPINPUTS_H

#include <memory>
#include <string>
#include <vector>

#include "host/clips/clip.h"
#include "host/clips/png.h"
#include "host/clips/y4m.h"

namespace vxhost {

enum class MatrixChoice { kBySize, kBt601, kBt709 };

struct ClipOptions {
  FieldMode mode = FieldMode::kAsHeader;  // --fields / --progressive
  int32_t frameWidth = 720;               // --size
  int32_t frameHeight = 576;
  int32_t frames = 25;                          // --frames, built-in clips
  std::string rate;                             // --rate, stills and built-in clips
  MatrixChoice matrix = MatrixChoice::kBySize;  // --matrix, stills
};

// Opens every named clip (reading no more than Y4M headers and stills) and
// checks that they agree in size, interlacing and frame rate, and that a
// render of them fits the memory budget. Throws CliError (bad input) with
// a one-line reason and, where one helps, a hint.
std::vector<std::unique_ptr<ClipSource>> openClips(const std::vector<std::string>& names,
                                                   const ClipOptions& options);

// Throws CliError when `clip` differs from `first` in size, interlacing,
// field order or frame rate.
void checkClipsAgree(const ClipSource& first, const ClipSource& clip);

// The names among `names` that are files (not built-in clips); "-" stays.
std::vector<std::string> clipFiles(const std::vector<std::string>& names);

// Parses "720x576"; throws CliError on a malformed size.
void parseSize(const std::string& text, int32_t* width, int32_t* height);
// Parses "auto", "601" or "709" (also "bt601", "bt709"); throws CliError.
MatrixChoice parseMatrix(const std::string& text);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_CLIPINPUTS_H
