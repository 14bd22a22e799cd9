// One render from clips to a Y4M output (and optionally a contact sheet):
// the work behind `vxhost render` and each operator of `vxhost demo`.
#ifndef VX_HOST_VXHOST_RENDER_H
#define VX_HOST_VXHOST_RENDER_H

#include <string>
#include <vector>

#include "host/clips/clip.h"
#include "host/clips/png.h"
#include "host/runtime/loadedOperator.h"

namespace vxhost {

struct RenderOptions {
  std::string output;      // Y4M path, "-" for standard output
  std::string sheet;       // PNG path, or empty
  std::string sheetNote;   // line under the sheet's title
  int32_t lastField = -1;  // -1: the longer clip's last field, at least 1
  bool hasArea = false;
  FieldArea area;
  bool progress = true;
};

struct RenderStats {
  int32_t fields = 0;
  double msPerField = 0;
  RgbImage sheet;  // when a sheet was asked for
};

// Renders fields 0..lastField of `op` from `clips` (one per input). Throws
// CliError: bad input (status 2) or a failed render or contract (status 1).
RenderStats renderClips(LoadedOperator& op, const std::vector<Clip>& clips,
                        const RenderOptions& options);

// Parses "X,Y,W,H"; throws CliError on a malformed area.
FieldArea parseArea(const std::string& text);

// The command: vxhost render OPERATOR [options].
int renderCommand(int argc, char** argv);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_RENDER_H
