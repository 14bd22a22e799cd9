// Writes the editors' description files of every operator from the
// library's own descriptions:
//   OUTDIR/kdenlive/transitions/, OUTDIR/kdenlive/effects/  (Kdenlive)
//   OUTDIR/shotcut/filters/vxfx_<effect>/meta.qml, ui.qml    (Shotcut)
// Usage: vxeditorfiles OUTDIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "include/vxfx.h"
#include "integrations/editors/kdenliveFiles.h"
#include "integrations/editors/shotcutFiles.h"

namespace {

namespace fs = std::filesystem;

// Any error from create_directories is ignored here. A missing folder then shows up as a failed
// open, which the stream's state after close catches together with write failures.
bool write(const fs::path& path, const std::string& text) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path);
  out << text;
  out.close();
  if (out) return true;
  std::fprintf(stderr, "vxeditorfiles: cannot write %s\n", path.c_str());
  return false;
}

bool writeKdenlive(const fs::path& folder, const VxfxOperatorInfo& info) {
  // The Kdenlive folder depends on the operator's kind, and each operator gets its description
  // plus the file that hides its frei0r copy.
  const fs::path kind = folder / "kdenlive" / editors::kdenliveFolder(info);
  return write(kind / editors::kdenliveFileName(info), editors::kdenliveDescription(info)) &&
         write(kind / editors::kdenliveHiddenFileName(info), editors::kdenliveHiddenFrei0r(info));
}

// Shotcut's transitions are built into the program: only effects.
bool writeShotcut(const fs::path& folder, const VxfxOperatorInfo& info) {
  // Anything other than an effect counts as a success with nothing written.
  if (info.kind != VXFX_EFFECT) return true;
  const fs::path filter = folder / "shotcut" / "filters" / editors::shotcutFolder(info);
  return write(filter / "meta.qml", editors::shotcutMeta(info)) &&
         write(filter / "ui.qml", editors::shotcutUi(info));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vxeditorfiles OUTDIR\n");
    // Exit code 2 marks wrong usage, and 1 marks a write failure.
    return 2;
  }
  for (int i = 0; i < vxfx_operator_count(); ++i) {
    const VxfxOperatorInfo& info = *vxfx_operator(i);
    // Stops at the first operator whose files cannot be written. Files already written stay in
    // place.
    if (!writeKdenlive(argv[1], info) || !writeShotcut(argv[1], info)) return 1;
  }
  return 0;
}
