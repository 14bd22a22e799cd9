#include "host/vxhost/render.h"

#include <cstdio>
#include <cstdlib>

#include "host/clips/sheet.h"
#include "host/clips/y4m.h"
#include "host/runtime/operatorUse.h"
#include "host/vxhost/args.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/clipInputs.h"
#include "host/vxhost/help.h"
#include "host/vxhost/outputFile.h"
#include "host/vxhost/pluginFolder.h"
#include "host/vxhost/progress.h"

namespace vxhost {
namespace {

int32_t defaultLastField(const std::vector<Clip>& clips) {
  int32_t longest = 0;
  for (const Clip& clip : clips) {
    if (!clip.still) longest = std::max(longest, static_cast<int32_t>(clip.fields.size()));
  }
  return std::max(longest - 1, 1);
}

}  // namespace

FieldArea parseArea(const std::string& text) {
  std::vector<std::string> parts;
  if (!splitInto(text, ',', 4, &parts)) badInput("--area needs X,Y,W,H, got '" + text + "'");
  FieldArea a;
  a.x = parseNumber("--area", parts[0], 0, INT32_MAX);
  a.y = parseNumber("--area", parts[1], 0, INT32_MAX);
  a.width = parseNumber("--area", parts[2], 0, INT32_MAX);
  a.height = parseNumber("--area", parts[3], 0, INT32_MAX);
  return a;
}

RenderStats renderClips(LoadedOperator& op, const std::vector<Clip>& clips,
                        const RenderOptions& options) {
  const Clip& first = clips.front();
  const Picture& picture = first.fields.front();
  FieldArea area = options.hasArea ? options.area : FieldArea{0, 0, picture.width, picture.height};
  if (!areaInside(area, picture.width, picture.height)) {
    badInput("area " + std::to_string(area.x) + "," + std::to_string(area.y) + "," +
             std::to_string(area.width) + "," + std::to_string(area.height) + " lies outside the " +
             std::to_string(picture.width) + "x" + std::to_string(picture.height) + " field");
  }
  int32_t lastField = options.lastField >= 0 ? options.lastField : defaultLastField(clips);

  OutputFile output(options.output);
  Y4mWriter writer(output.stream(), first.format);
  std::string error;
  if (!writer.writeHeader(&error)) badInput(error);
  SheetCollector sheet(lastField);
  Progress progress(op.name(), lastField + 1, options.progress);

  FieldServer server;
  UsePlan plan;
  plan.lastField = lastField;
  plan.area = area;
  plan.input = [&clips](int32_t input, int32_t n) -> const Picture* {
    return &clips[static_cast<size_t>(input)].field(n);
  };
  plan.output = [&](int32_t n, Picture& field, std::string* why) {
    if (!options.sheet.empty()) sheet.offer(n, field);
    return writer.writeField(field, why);
  };
  plan.progress = [&progress](int32_t done) { progress.update(done); };
  UseResult result = runUse(op, server, plan);
  if (result.outcome == UseOutcome::kOutputFailed) badInput(result.message);
  if (result.outcome != UseOutcome::kDone) throw CliError(kExitOperatorFailed, result.message);
  if (!writer.finish(&error)) badInput(error);
  output.commit();

  RenderStats stats;
  if (!options.sheet.empty()) {
    stats.sheet = sheet.render(op.name(), options.sheetNote);
    OutputFile sheetFile(options.sheet);
    if (!writePng(sheetFile.tempPath(), stats.sheet, &error)) badInput(error);
    sheetFile.commit();
  }
  stats.fields = result.fieldsRendered;
  stats.msPerField =
      result.fieldsRendered ? result.renderSeconds * 1000 / result.fieldsRendered : 0;
  return stats;
}

int renderCommand(int argc, char** argv) {
  Args args(argc, argv, 2);
  std::string what, from = "bars", to = "checkerboard", plugins, image;
  std::vector<std::string> params;
  RenderOptions options;
  ClipOptions clipOptions;
  bool seeded = false;
  unsigned seed = 0;
  while (!args.done()) {
    const std::string& arg = args.take();
    if (arg == "--help" || arg == "-h") return printHelp("render");
    if (arg == "--from")
      from = args.value(arg);
    else if (arg == "--to")
      to = args.value(arg);
    else if (arg == "-o" || arg == "--out")
      options.output = args.value(arg);
    else if (arg == "--last")
      options.lastField = parseNumber(arg, args.value(arg), 1, 1 << 30);
    else if (arg == "--area")
      options.hasArea = true, options.area = parseArea(args.value(arg));
    else if (arg == "--param")
      params.push_back(args.value(arg));
    else if (arg == "--seed")
      seeded = true, seed = static_cast<unsigned>(parseNumber(arg, args.value(arg), 0, INT32_MAX));
    else if (arg == "--sheet")
      options.sheet = args.value(arg);
    else if (arg == "--size")
      parseSize(args.value(arg), &clipOptions.frameWidth, &clipOptions.frameHeight);
    else if (arg == "--frames")
      clipOptions.frames = parseNumber(arg, args.value(arg), 1, 100000);
    else if (arg == "--fields")
      clipOptions.mode = FieldMode::kFields;
    else if (arg == "--progressive")
      clipOptions.mode = FieldMode::kFrames;
    else if (arg == "--quiet" || arg == "-q")
      options.progress = false;
    else if (arg == "--plugins")
      plugins = args.value(arg);
    else if (arg == "--image")
      image = args.value(arg);
    else if (arg.size() > 1 && arg[0] == '-')
      badInput("render: unknown option " + arg + " (see vxhost render --help)");
    else if (what.empty())
      what = arg;
    else
      badInput("render: unexpected argument '" + arg + "'");
  }
  auto op = openOperatorOrImage(pluginFolder(plugins), what, image, "render");
  for (const std::string& param : params) {
    std::string error;
    if (!op->setParam(param, &error)) badInput(error);
  }
  if (options.output.empty()) options.output = op->name() + ".y4m";
  std::vector<std::string> names = {from};
  if (op->inputCount() == 2) names.push_back(to);
  std::vector<Clip> clips = openClips(names, clipOptions);
  if (seeded) std::srand(seed);
  RenderStats stats = renderClips(*op, clips, options);
  if (options.progress && options.output != "-") {
    std::fprintf(stderr, "%s: %d fields written to %s\n", op->name().c_str(), stats.fields,
                 options.output.c_str());
  }
  return 0;
}

}  // namespace vxhost
