/*
 * Runs every operator found in the plug-in folder between the built-in clips "bars" and
 * "checkerboard", writing each operator's output clip and contact sheet into one directory,
 * followed by overview.png built from all the sheets. demoCommand parses the options, checks the
 * clip options once, and then calls renderOne for each operator. renderOne catches a CliError and
 * turns it into a failed row, so one bad operator does not stop the rest. After the overview is
 * written, failures go to stderr and the exit status becomes kExitOperatorFailed; unless --quiet
 * is given, a table of fields and timings follows.
 */
#include "host/vxhost/demo.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "host/clips/sheet.h"
#include "host/vxhost/args.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/clipInputs.h"
#include "host/vxhost/describe.h"
#include "host/vxhost/help.h"
#include "host/vxhost/outputTarget.h"
#include "host/vxhost/pluginFolder.h"
#include "host/vxhost/render.h"

namespace vxhost {
namespace {

// The outgoing clip; a single-input operator gets only this one.
constexpr char kFrom[] = "bars";
constexpr char kTo[] = "checkerboard";

// A map for an operator that takes one: rings around the middle, darkest in
// the middle, so the wipe opens out from there. Written beside the clips as
// NAME.PARAM.pgm, an example of a map file for the user's own.
void giveDemoMaps(LoadedOperator& op, const std::string& dir) {
  // The map's size is fixed and does not follow --size.
  constexpr int kWidth = 192, kHeight = 144;
  for (const ParamInfo& param : op.description().params) {
    if (!param.isMap()) continue;
    const std::string path = dir + "/" + op.name() + "." + param.name + ".pgm";
    std::string bytes = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Distance from the centre, with the vertical stretched by 4/3. At the centre pixel
        // (96,72) r is 0, giving grey 0. At the corner (0,0) the offsets are 96 and 96, so r is
        // about 135.8, and 135.8 × 2.2 ≈ 299 is clamped to 255.
        const double r = std::hypot(x - kWidth / 2.0, (y - kHeight / 2.0) * 4.0 / 3.0);
        // The angle around the centre adds up to ±12 grey levels, rising and falling six times in
        // one turn.
        const double ripple = 12.0 * std::sin(std::atan2(y - kHeight / 2.0, x - kWidth / 2.0) * 6);
        // Clamping to 0..255 before rounding keeps each pixel to a single byte of the P5 body.
        bytes += static_cast<char>(std::lround(std::fmin(255.0, std::fmax(0.0, r * 2.2 + ripple))));
      }
    }
    std::ofstream out(path, std::ios::binary);
    // A failed write or flush becomes a CliError, which renderOne records as this operator's
    // failure.
    if (!(out << bytes) || !out.flush()) badInput("cannot write the demo map " + path);
    std::string error;
    // The written file's path becomes the parameter's value, so the render reads the map back from
    // disk.
    if (!op.setParam(param.name + "=" + path, &error)) badInput(error);
  }
}

// One line of the closing table: an empty failure means the render succeeded.
struct DemoRow {
  std::string name;
  int32_t fields = 0;
  double msPerField = 0;
  std::string failure;
};

DemoRow renderOne(const std::string& path, const ClipOptions& clipOptions, const std::string& dir,
                  bool quiet, std::vector<RgbImage>* sheets) {
  DemoRow row;
  row.name = operatorNameOfPath(path);
  try {
    auto op = openOperator(dir, path);
    giveDemoMaps(*op, dir);
    RenderOptions options;
    options.output = dir + "/" + op->name() + ".y4m";
    options.sheet = dir + "/" + op->name() + ".png";
    // Resizing to the operator's input count leaves just kFrom for a one-input operator.
    std::vector<std::string> names = {kFrom, kTo};
    names.resize(static_cast<size_t>(op->inputCount()));
    options.sheetNote = sheetNote(*op, names);
    options.progress = !quiet;
    auto clips = openClips(names, clipOptions);
    RenderStats stats = renderClips(*op, clips, options);
    row.fields = stats.useFields;
    row.msPerField = stats.msPerField;
    // A sheet is added only on success, so sheets can hold fewer entries than rows.
    sheets->push_back(std::move(stats.sheet));
  } catch (const CliError& e) {
    row.failure = e.what();
  }
  return row;
}

}  // namespace

int demoCommand(int argc, char** argv) {
  Args args(argc, argv, 2);
  std::string dir = "out", plugins;
  ClipOptions clipOptions;
  bool quiet = false;
  while (!args.done()) {
    const std::string& arg = args.take();
    if (arg == "--help" || arg == "-h") return printHelp("demo");
    if (arg == "--out" || arg == "-o")
      dir = args.value(arg);
    else if (arg == "--size")
      parseSize(args.value(arg), &clipOptions.frameWidth, &clipOptions.frameHeight);
    else if (arg == "--frames")
      clipOptions.frames = parseNumber(arg, args.value(arg), 1, 100000);
    else if (arg == "--quiet" || arg == "-q")
      quiet = true;
    else if (arg == "--plugins")
      plugins = args.value(arg);
    else
      badInput("demo: unexpected argument '" + arg + "'");
  }
  std::string folder = pluginFolder(plugins);
  std::vector<std::string> paths = scanPluginFolder(folder);
  if (paths.empty()) badInput("no operators in " + folder);
  // An existing directory is reused; any other mkdir error stops the demo.
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    badInput("cannot create " + dir + ": " + std::strerror(errno));
  }
  // The clips are discarded; a bad --size or --frames is reported once here instead of once per
  // operator.
  openClips({kFrom, kTo}, clipOptions);  // bad sizes fail here, once

  std::vector<RgbImage> sheets;
  std::vector<DemoRow> rows;
  for (const std::string& path : paths)
    rows.push_back(renderOne(path, clipOptions, dir, quiet, &sheets));

  std::string error;
  std::string overviewPath = dir + "/overview.png";
  // The overview is committed only after writePng succeeds; a write error throws before commit.
  OutputTarget overview(overviewPath);
  if (!writePng(overview.stream(), overviewPath, overviewOf(sheets, "vxfx operators"), &error))
    badInput(error);
  overview.commit();

  // Each failed row is reported, and any single failure makes the exit status nonzero.
  int status = 0;
  for (const DemoRow& row : rows) {
    if (row.failure.empty()) continue;
    std::fprintf(stderr, "vxhost: %s failed: %s\n", row.name.c_str(), row.failure.c_str());
    status = kExitOperatorFailed;
  }
  // Quiet mode skips the table and the closing note but still reports failures.
  if (quiet) return status;
  std::printf("%-14s %7s %13s\n", "operator", "fields", "ms per field");
  for (const DemoRow& row : rows) {
    if (row.failure.empty())
      std::printf("%-14s %7d %13.2f\n", row.name.c_str(), row.fields, row.msPerField);
  }
  std::printf(
      "Clips and contact sheets are in %s/ (one NAME.y4m and NAME.png per operator,\n"
      "overview.png for all); play a clip with any Y4M player, e.g. ffplay %s/%s.y4m\n",
      dir.c_str(), dir.c_str(), rows.front().name.c_str());
  return status;
}

}  // namespace vxhost
