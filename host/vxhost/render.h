// One render from clips to a Y4M output (and optionally a contact sheet):
// the work behind `vxhost render` and each operator of `vxhost demo`.
#ifndef VX_HOST_VXHOST_RENDER_H
#define VX_HOST_VXHOST_RENDER_H

#include <memory>
#include <string>
#include <vector>

#include "host/clips/clip.h"
#include "host/clips/png.h"
#include "host/runtime/loadedOperator.h"
#include "host/vxhost/placement.h"

namespace vxhost {

struct RenderOptions {
  std::string output;      // Y4M path, "-" for standard output
  std::string sheet;       // PNG path, or empty
  std::string sheetNote;   // line under the sheet's title
  int32_t lastField = -1;  // -1: the longer clip's last field, at least 1
  bool hasArea = false;
  FieldArea area;  // in frame coordinates
  PlacementOptions placement;
  bool progress = true;
  // Fields rendered at once; 1 renders the use in order on the calling
  // thread, as do operators that cannot render single fields (plug-ins).
  int32_t threads = 1;
};

struct RenderStats {
  int64_t pictures = 0;  // fields (interlaced) or frames written
  int32_t useFields = 0;
  double msPerField = 0;
  RgbImage sheet;  // when a sheet was asked for
};

// Renders `op` from `clips` (one per input): without a placement, fields
// 0..lastField of the use take field n of each clip; with one, input 0
// passes through before the use and input 1 (input 0 for an effect) after
// it. Throws CliError: bad input (status 2) or a failed render or contract
// (status 1); the outputs are then left as they were.
RenderStats renderClips(LoadedOperator& op, std::vector<std::unique_ptr<ClipSource>>& clips,
                        const RenderOptions& options);

// Parses "X,Y,W,H"; throws CliError on a malformed area.
FieldArea parseArea(const std::string& text);

// The note under a sheet's title: the clips and every parameter's setting.
std::string sheetNote(const LoadedOperator& op, const std::vector<std::string>& clipNames);

// The command: vxhost render OPERATOR [options].
int renderCommand(int argc, char** argv);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_RENDER_H
