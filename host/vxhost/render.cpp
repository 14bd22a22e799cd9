/*
 * Runs the render command: it parses options, opens the operator and its clips, and lays out where
 * the use sits among the input fields. It then writes a YUV4MPEG2 stream of head fields passed
 * through, the operator's rendered fields and tail fields, plus an optional PNG contact sheet.
 * Rendering takes one of two paths with the same output: in order on one thread, or a pipeline
 * when several field renderers can be made. Every output is flushed before any is committed, so a
 * failure part way puts none of them in place.
 */
#include "host/vxhost/render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/clips/builtinClips.h"
#include "host/clips/planar.h"
#include "host/clips/sheet.h"
#include "host/clips/y4m.h"
#include "host/runtime/loadedOperator.h"
#include "host/vxhost/args.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/clipInputs.h"
#include "host/vxhost/fieldPipeline.h"
#include "host/vxhost/help.h"
#include "host/vxhost/outputTarget.h"
#include "host/vxhost/paramSetting.h"
#include "host/vxhost/pluginFolder.h"
#include "host/vxhost/progress.h"
#include "lib/nameHints.h"
#include "lib/printable.h"

namespace vxhost {
namespace {

using Clips = std::vector<std::unique_ptr<ClipSource>>;

// The clip's length in fields, every frame checked on the way.
int64_t lengthOf(ClipSource& clip) {
  // A negative count means the length is unknown or reading failed; the clip's own error is shown
  // in preference to the generic advice.
  const int64_t count = clip.fieldCount();
  if (count >= 0) return count;
  badInput(clip.error().empty() ? "cannot tell how long " + clip.name() + " is; give --last"
                                : clip.error());
}

int32_t defaultLastField(Clips& clips) {
  int64_t longest = 0;
  for (auto& clip : clips) {
    // Stills are skipped, so the longest moving clip sets the length; if every clip is a still,
    // longest stays 0.
    if (!clip->still()) longest = std::max(longest, lengthOf(*clip));
  }
  if (longest - 1 > (int64_t{1} << 30)) badInput("the clips are too long for one use; give --last");
  // The last field is the length minus one, so a 100-field clip gives 99. No moving clip, or a
  // one-field clip, is raised to 1 so the use still has two fields.
  return static_cast<int32_t>(std::max<int64_t>(longest - 1, 1));
}

std::string areaText(const FieldArea& a) {
  return std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.width) + "," +
         std::to_string(a.height);
}

// The area in field coordinates: --area is given on the frame, and each
// field of an interlaced frame holds every second line of it.
FieldArea fieldAreaOf(const RenderOptions& options, const ClipFormat& format) {
  // Without --area, the whole field is the area.
  if (!options.hasArea) return {0, 0, format.frameWidth, format.fieldHeight()};
  const FieldArea& a = options.area;
  if (a.width <= 0 || a.height <= 0) {
    badInput("--area " + areaText(a) + " is empty; give a width and a height above 0");
  }
  // The sums are taken in int64_t so that X+W near INT32_MAX cannot overflow before the
  // comparison.
  bool inside = a.x >= 0 && a.y >= 0 && int64_t{a.x} + a.width <= format.frameWidth &&
                int64_t{a.y} + a.height <= format.frameHeight;
  if (!inside) {
    badInput("area " + areaText(a) + " lies outside the " + std::to_string(format.frameWidth) +
             "x" + std::to_string(format.frameHeight) + " frame");
  }
  if (!format.interlaced()) return a;
  // An odd Y or H cannot be halved into field lines. For example, 0,10,720,100 on an interlaced
  // frame becomes 0,5,720,50 in each field.
  if (a.y % 2 != 0 || a.height % 2 != 0) {
    badInput("--area " + areaText(a) +
             ": on interlaced clips Y and H must be even (each field holds every second line)");
  }
  return {a.x, a.y / 2, a.width, a.height / 2};
}

// The first reading error of any clip, or "".
std::string readingError(const Clips& clips) {
  for (const auto& clip : clips) {
    if (!clip->error().empty()) return clip->error();
  }
  return "";
}

// Where the use's fields come from and what passes through around it.
struct Layout {
  int64_t head = 0;       // fields of input 0 before the use
  int32_t lastField = 1;  // the use's last field
  int64_t tailFrom = -1;  // first field of the tail, or -1 for none
  // The clip the tail is read from: 0 after an effect, 1 after a transition.
  size_t tailInput = 0;
};

// Integer division: 51 fields at two per frame read as 25 frames.
std::string framesText(int64_t fields, const ClipFormat& format) {
  return std::to_string(fields / format.fieldsPerFrame()) + " frames";
}

// Why a clip of `has` fields is too short for a placed use that takes
// fields up to `needed` from it, the first of them at `head`.
std::string tooShort(const ClipSource& clip, int32_t input, int64_t head, int64_t needed,
                     int64_t has, const PlacementOptions& asked) {
  const std::string length = clip.name() + " has " + framesText(has, clip.format());
  // An offset at or past the clip's end gets its own message; otherwise the use runs out part way
  // through.
  if (head >= has)
    return "--offset " + asked.offset + " starts after the end of input 0: " + length;
  return "the use (--offset " + (asked.offset.empty() ? "0" : asked.offset) + ", --duration " +
         (asked.duration.empty() ? "1" : asked.duration) + ") runs past the end of input " +
         std::to_string(input) + ": it needs " + framesText(needed, clip.format()) + ", " + length;
}

// A placed use takes input 0 from its offset on and input 1 (of a
// transition) from its start; a clip that ends before the use does is an
// error, never filled by repeating its last frame: found here for clips
// that know their length, and where a pipe ends otherwise.
void checkPlacementFits(Clips& clips, const Placement& placement, int32_t inputs,
                        const PlacementOptions& asked) {
  for (int32_t input = 0; input < inputs; ++input) {
    ClipSource& clip = *clips[static_cast<size_t>(input)];
    if (clip.still()) continue;
    // Input 0 is read from the offset on and input 1 from its first field. For example, a
    // 100-field offset with a 50-field use needs 150 fields of input 0 but only 50 of input 1.
    const int64_t head = input == 0 ? placement.headFields : 0;
    const int64_t needed = head + placement.useFields;
    const int64_t has = clip.countWithoutSpooling();
    if (has < 0 && !clip.error().empty()) badInput(clip.error());
    if (has >= 0 && has < needed) badInput(tooShort(clip, input, head, needed, has, asked));
    // A clip that does not yet know its length is checked by requireFields, which reports a
    // shortfall with the same tooShort message once reading reaches the end. The lambda captures
    // `asked` by copy.
    clip.requireFields(needed, [&clip, input, head, needed, asked](int64_t fields) {
      return tooShort(clip, input, head, needed, fields, asked);
    });
  }
}

Layout layoutOf(const LoadedOperator& op, Clips& clips, const RenderOptions& options) {
  Layout layout;
  // Unplaced: the use starts at field 0, has no tail, and ends at --last or at the longest clip's
  // last field.
  if (!options.placement.placed()) {
    layout.lastField = options.lastField >= 0 ? options.lastField : defaultLastField(clips);
    return layout;
  }
  Placement placement = placeUse(options.placement, clips.front()->format());
  checkPlacementFits(clips, placement, op.inputCount(), options.placement);
  layout.head = placement.headFields;
  // placeUse has already refused more than 2^30 use fields, so the last index fits in int32_t.
  layout.lastField = static_cast<int32_t>(placement.useFields - 1);
  // A transition ends in input 1 after its own first fields; an effect
  // returns to input 0 where it stops.
  bool transition = op.inputCount() == 2;
  layout.tailInput = transition ? 1 : 0;
  // With a 100-field head and a 50-field use, an effect's tail starts at field 150 of input 0, and
  // a transition's at field 50 of input 1.
  layout.tailFrom = transition ? placement.useFields : layout.head + placement.useFields;
  return layout;
}

// Every output field goes through this class, on either render path: it counts the pictures
// written and updates the progress line after each write.
class Renderer {
 public:
  Renderer(Clips& clips, Y4mWriter& writer, Progress& progress)
      : clips_(clips), writer_(writer), progress_(progress) {}

  // Writes a clip's field as it is, as the output's next field: its planes
  // copied line by line where the clip holds them.
  void passThrough(size_t input, int64_t n) {
    std::string error;
    ClipSource& clip = *clips_[input];
    PlanarField planes;
    // Planes are tried first; a whole field picture is fetched only when the clip does not hand
    // out planes.
    const bool asPlanes = clip.planes(n, &planes);
    const Picture* field = asPlanes ? nullptr : clip.field(n);
    // A reading error in any clip, not only this one, stops the render before anything more is
    // written.
    if (!readingError(clips_).empty()) badInput(readingError(clips_));
    bool written =
        asPlanes ? writer_.writePlanes(planes, &error) : writer_.writeField(*field, &error);
    if (!written) badInput(error);
    progress_.update(++written_);
  }
  // Where the next rendered field goes, when it is rendered as planes.
  PlanarField nextField() { return writer_.nextField(); }
  // Writes a rendered field; an empty picture stands for one rendered into
  // nextField().
  bool writeRendered(const Picture& field, std::string* error) {
    *error = readingError(clips_);
    if (!error->empty()) return false;
    bool written =
        field.bytes.empty() ? writer_.commitField(error) : writer_.writeField(field, error);
    if (!written) return false;
    progress_.update(++written_);
    return true;
  }
  // Writes a whole frame made elsewhere, with the output fields it holds.
  void write(const OutputFrame& frame) {
    std::string error;
    if (!writer_.writeFrame(*frame.bytes, &error)) badInput(error);
    written_ += frame.fields;
    progress_.update(written_);
  }
  int64_t written() const { return written_; }

 private:
  Clips& clips_;
  Y4mWriter& writer_;
  Progress& progress_;
  int64_t written_ = 0;
};

UseResult renderUse(LoadedOperator& op, Clips& clips, const Layout& layout, const FieldArea& area,
                    Renderer& renderer, SheetCollector* sheet) {
  UsePlan plan;
  plan.lastField = layout.lastField;
  plan.area = area;
  // Use field n of input 0 is clip field head+n, while input 1 always starts at its field 0,
  // matching checkPlacementFits.
  auto fieldOf = [&layout](int32_t input, int32_t n) { return (input == 0 ? layout.head : 0) + n; };
  plan.input = [&clips, fieldOf](int32_t input, int32_t n) -> const Picture* {
    return clips[static_cast<size_t>(input)]->field(fieldOf(input, n));
  };
  plan.inputPlanes = [&clips, fieldOf](int32_t input, int32_t n, PlanarField* field) {
    return clips[static_cast<size_t>(input)]->planes(fieldOf(input, n), field);
  };
  // A planar render is handed the writer's next field buffer; writeRendered commits that buffer
  // when the returned picture is empty.
  plan.outputPlanes = [&renderer](int32_t, PlanarField* field) {
    *field = renderer.nextField();
    return true;
  };
  plan.output = [&](int32_t n, Picture& field, std::string* why) {
    // The sheet needs a picture, so a planar render (empty bytes) is converted from the writer's
    // pending field before writeRendered commits it.
    if (sheet && sheet->wants(n)) {
      Picture shown;
      if (field.bytes.empty()) pictureFromPlanes(renderer.nextField(), &shown);
      sheet->offer(n, field.bytes.empty() ? shown : field);
    }
    return renderer.writeRendered(field, why);
  };
  return op.run(plan);
}

// The head, the use and the tail, one field after the other on this thread.
UseResult renderInOrder(LoadedOperator& op, Clips& clips, const Layout& layout,
                        const FieldArea& area, Renderer& renderer, SheetCollector* sheet) {
  // The output is one sequential stream, so the head must be written, then the use, then the tail.
  for (int64_t n = 0; n < layout.head; ++n) renderer.passThrough(0, n);
  UseResult result = renderUse(op, clips, layout, area, renderer, sheet);
  // An output failure exits as bad input; any outcome other than done exits with
  // kExitOperatorFailed.
  if (result.outcome == UseOutcome::kOutputFailed) badInput(result.message);
  if (result.outcome != UseOutcome::kDone) throw CliError(kExitOperatorFailed, result.message);
  ClipSource& tail = *clips[layout.tailInput];
  // The tail runs until the clip has no more fields; a tailFrom of -1 (an unplaced use) skips it.
  for (int64_t n = layout.tailFrom; n >= 0 && tail.hasField(n); ++n) {
    renderer.passThrough(layout.tailInput, n);
  }
  // hasField may have stopped the tail because of a read error rather than the end, so errors are
  // checked once more.
  if (!readingError(clips).empty()) badInput(readingError(clips));
  return result;
}

using Renderers = std::vector<std::unique_ptr<FieldRenderer>>;

// One field renderer per worker the clips' frames leave room for, or none
// when that is one or the operator renders whole uses only.
Renderers fieldRenderers(const LoadedOperator& op, const Layout& layout, const FieldArea& area,
                         int32_t threads, const Clips& clips) {
  // pipelineSlots sets the worker count that fits the in-flight byte budget for this format and
  // clip count; one thread always means a single worker and no pipeline.
  const size_t workers = threads > 1
                             ? pipelineSlots(static_cast<size_t>(threads), clips.front()->format(),
                                             clips.size(), kInFlightBytes)
                                   .workers
                             : 1;
  Renderers renderers;
  for (size_t i = 0; workers > 1 && i < workers; ++i) {
    std::string error;
    std::unique_ptr<FieldRenderer> renderer = op.fieldRenderer(layout.lastField, area, &error);
    // A null renderer with an error is an operator failure. A null renderer without an error means
    // the operator renders whole uses only, and the empty list selects the in-order path.
    if (!renderer && !error.empty()) throw CliError(kExitOperatorFailed, error);
    if (!renderer) return {};
    renderers.push_back(std::move(renderer));
  }
  return renderers;
}

// The same output as renderInOrder: frames read, rendered and written on
// threads of their own.
UseResult renderPipelined(const LoadedOperator& op, Clips& clips, const Layout& layout,
                          Renderers& renderers, Renderer& renderer, SheetCollector* sheet) {
  const FieldSchedule schedule = {layout.head, layout.lastField, op.inputCount(), layout.tailFrom,
                                  layout.tailInput};
  PipelineResult done = runFieldPipeline(clips, schedule, renderers, [&](const OutputFrame& frame) {
    // Each slot whose use index the sheet wants is converted from planes to a picture before the
    // frame is written.
    for (int32_t slot = 0; sheet && slot < frame.fields; ++slot) {
      const int32_t n = frame.useFields[slot];
      if (n < 0 || !sheet->wants(n)) continue;
      Picture shown;
      pictureFromPlanes(frame.planes[slot], &shown);
      sheet->offer(n, shown);
    }
    renderer.write(frame);
  });
  // Only the render time and the field count are filled in, which is all the statistics below
  // read.
  UseResult use;
  use.renderSeconds = done.renderSeconds;
  use.fieldsRendered = done.fieldsRendered;
  return use;
}

// Each clip's warning once (a clip named twice gives two clips).
void printWarnings(const Clips& clips) {
  // Warnings are compared by text rather than by clip, so two clips opened from the same file
  // print once.
  std::vector<std::string> printed;
  for (const auto& clip : clips) {
    const std::string& warning = clip->warning();
    if (warning.empty() || std::find(printed.begin(), printed.end(), warning) != printed.end())
      continue;
    // printable escapes control bytes, so a warning that came from a file cannot drive the
    // terminal.
    std::fprintf(stderr, "vxhost: warning: %s\n", vxtext::printable(warning).c_str());
    printed.push_back(warning);
  }
}

}  // namespace

FieldArea parseArea(const std::string& text) {
  std::vector<std::string> parts;
  // Needs exactly four comma-separated parts, each in 0..INT32_MAX. A zero width or height passes
  // here and is refused later by fieldAreaOf.
  if (!splitInto(text, ',', 4, &parts)) badInput("--area needs X,Y,W,H, got '" + text + "'");
  FieldArea a;
  a.x = parseNumber("--area", parts[0], 0, INT32_MAX);
  a.y = parseNumber("--area", parts[1], 0, INT32_MAX);
  a.width = parseNumber("--area", parts[2], 0, INT32_MAX);
  a.height = parseNumber("--area", parts[3], 0, INT32_MAX);
  return a;
}

std::string sheetNote(const LoadedOperator& op, const std::vector<std::string>& clipNames) {
  // The result has the shape "a.y4m into b.y4m, gain=...", with each parameter's current value
  // written as its text.
  std::string note = clipNames.empty() ? "" : clipNames.front();
  if (clipNames.size() > 1) note += " into " + clipNames[1];
  for (const ParamInfo& p : op.description().params) {
    note += (note.empty() ? "" : ", ") + p.name + "=" + p.valueText(p.value());
  }
  return note;
}

RenderStats renderClips(LoadedOperator& op, Clips& clips, const RenderOptions& options) {
  const ClipFormat format = clips.front()->format();
  FieldArea area = fieldAreaOf(options, format);
  // Every clip must give field 0 before any output is opened, so an unreadable clip is reported
  // before anything is written.
  for (auto& clip : clips) {
    if (!clip->hasField(0)) badInput(clip->error());
  }
  // The layout, and the placement check against clip lengths known so far, are settled before the
  // outputs are opened.
  Layout layout = layoutOf(op, clips, options);

  OutputTarget output(options.output);
  std::optional<OutputTarget> sheetFile;
  if (!options.sheet.empty()) sheetFile.emplace(options.sheet);
  Y4mWriter writer(output.stream(), format);
  std::string error;
  if (!writer.writeHeader(&error)) badInput(error);
  const std::string unit = format.interlaced() ? "field" : "frame";
  ColourMatrix matrix = matrixForFrame(format.frameWidth, format.frameHeight);
  SheetCollector sheet(layout.lastField, unit, matrix);
  // With a tail of unknown length the total is unknown (-1); otherwise it is head plus use, e.g.
  // head 100 and last field 49 give 150.
  int64_t total = layout.tailFrom < 0 ? layout.head + layout.lastField + 1 : -1;
  Progress progress(op.name(), total, unit, options.progress);
  Renderer renderer(clips, writer, progress);

  SheetCollector* sheetFields = options.sheet.empty() ? nullptr : &sheet;
  Renderers renderers = fieldRenderers(op, layout, area, options.threads, clips);
  UseResult result = renderers.empty()
                         ? renderInOrder(op, clips, layout, area, renderer, sheetFields)
                         : renderPipelined(op, clips, layout, renderers, renderer, sheetFields);
  // finish completes the video stream before the sheet is rendered and before anything is
  // committed.
  if (!writer.finish(&error)) badInput(error);

  RenderStats stats;
  if (sheetFile) {
    stats.sheet = sheet.render(op.name(), options.sheetNote);
    if (!writePng(sheetFile->stream(), options.sheet, stats.sheet, &error)) badInput(error);
  }
  // Nothing is put in place before every output has been written whole.
  output.flush();
  if (sheetFile) sheetFile->flush();
  // Commits come only after both flushes have succeeded, so a sheet that fails to write stops the
  // video from being put in place.
  output.commit();
  if (sheetFile) sheetFile->commit();
  printWarnings(clips);
  stats.pictures = renderer.written();
  stats.useFields = result.fieldsRendered;
  // Average milliseconds per rendered field; when no field was rendered it is 0 instead of a
  // division by zero.
  stats.msPerField =
      result.fieldsRendered ? result.renderSeconds * 1000 / result.fieldsRendered : 0;
  return stats;
}

namespace {

// The known options, used for the nearest-name hint on an unknown one.
const std::vector<std::string> kRenderOptions = {
    "--from",   "--to",       "--out",    "--last",    "--area",   "--param",   "--seed",
    "--sheet",  "--size",     "--frames", "--rate",    "--matrix", "--fields",  "--progressive",
    "--offset", "--duration", "--quiet",  "--plugins", "--image",  "--threads", "--help"};

struct RenderCommand {
  std::string what, plugins, image;
  std::optional<std::string> from, to;
  std::vector<std::string> params;
  RenderOptions options;
  ClipOptions clipOptions;
  std::optional<unsigned> seed;
};

// Options may come in any order. The first bare argument is the operator, and a second one is an
// error. A lone "-" is not taken as an option, because it has only one character.
RenderCommand parseRenderCommand(Args& args) {
  RenderCommand c;
  RenderOptions& o = c.options;
  o.threads = kDefaultThreads;
  while (!args.done()) {
    const std::string& arg = args.take();
    if (arg == "--from")
      c.from = args.value(arg);
    else if (arg == "--to")
      c.to = args.value(arg);
    else if (arg == "-o" || arg == "--out")
      o.output = args.value(arg);
    else if (arg == "--last")
      o.lastField = parseNumber(arg, args.value(arg), 1, 1 << 30);
    else if (arg == "--area")
      o.hasArea = true, o.area = parseArea(args.value(arg));
    else if (arg == "--offset")
      o.placement.offset = args.value(arg);
    else if (arg == "--duration")
      o.placement.duration = args.value(arg);
    else if (arg == "--param")
      c.params.push_back(args.value(arg));
    else if (arg == "--seed")
      c.seed = static_cast<unsigned>(parseNumber(arg, args.value(arg), 0, INT32_MAX));
    else if (arg == "--sheet")
      o.sheet = args.value(arg);
    else if (arg == "--size")
      parseSize(args.value(arg), &c.clipOptions.frameWidth, &c.clipOptions.frameHeight);
    else if (arg == "--frames")
      c.clipOptions.frames = parseNumber(arg, args.value(arg), 1, 100000);
    else if (arg == "--rate")
      c.clipOptions.rate = args.value(arg);
    else if (arg == "--matrix")
      c.clipOptions.matrix = parseMatrix(args.value(arg));
    else if (arg == "--fields")
      c.clipOptions.mode = FieldMode::kFields;
    else if (arg == "--progressive")
      c.clipOptions.mode = FieldMode::kFrames;
    else if (arg == "--threads")
      o.threads = parseNumber(arg, args.value(arg), 1, kMaxThreads);
    else if (arg == "--quiet" || arg == "-q")
      o.progress = false;
    else if (arg == "--plugins")
      c.plugins = args.value(arg);
    else if (arg == "--image")
      c.image = args.value(arg);
    else if (arg.size() > 1 && arg[0] == '-')
      badInput("render: unknown option " + arg + vxtext::didYouMean(arg, kRenderOptions) +
               " (see vxhost render --help)");
    else if (c.what.empty())
      c.what = arg;
    else
      badInput("render: unexpected argument '" + arg + "'");
  }
  if (o.placement.placed() && o.lastField >= 0) {
    badInput("--last and --offset/--duration both set the length of the use; give one");
  }
  return c;
}

// Which clips the operator takes: an effect input 0 only, a transition both.
std::vector<std::string> clipNamesFor(const LoadedOperator& op, const RenderCommand& c) {
  std::string builtins;
  // The built-in clip names are listed only for the error message; substr(2) drops the leading ",
  // ".
  for (const BuiltinClipInfo& info : builtinClips()) builtins += std::string(", ") + info.name;
  if (!c.from) {
    badInput(
        "render needs --from CLIP: a .y4m file, - for standard input, a .png still or a "
        "built-in clip (" +
        builtins.substr(2) + ")");
  }
  // An effect takes --from only; an operator with any other input count needs --to as well.
  if (op.inputCount() == 1) {
    if (c.to) badInput(op.name() + " is an effect on one clip: give --from only, not --to");
    return {*c.from};
  }
  if (!c.to) {
    badInput(op.name() + " is a transition: give --to CLIP for the incoming clip (e.g. --to " +
             "checkerboard)");
  }
  return {*c.from, *c.to};
}

void printSummary(const LoadedOperator& op, const RenderStats& stats, bool interlaced,
                  const std::string& output) {
  // Interlaced counts show frames rounded up, so 51 fields read as 26 frames.
  std::string count = interlaced ? std::to_string(stats.pictures) + " fields (" +
                                       std::to_string((stats.pictures + 1) / 2) + " frames)"
                                 : std::to_string(stats.pictures) + " frames";
  std::fprintf(stderr, "%s: %s written to %s\n", op.name().c_str(), count.c_str(), output.c_str());
}

}  // namespace

int renderCommand(int argc, char** argv) {
  Args args(argc, argv, 2);
  // --help anywhere after the command is found before any other argument is parsed, so a bad
  // option cannot hide the help.
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return printHelp("render");
  }
  RenderCommand c = parseRenderCommand(args);
  auto op = openOperatorOrImage(pluginFolder(c.plugins), c.what, c.image, "render");
  for (const std::string& param : c.params) setParamWithHint(*op, param);
  RenderOptions& options = c.options;
  // The default output is the operator's name with .y4m, e.g. blur.y4m.
  if (options.output.empty()) options.output = op->name() + ".y4m";
  std::vector<std::string> names = clipNamesFor(*op, c);
  // Extensions and overlaps are checked before any clip is opened, so a clip file cannot also be
  // named as an output.
  requireExtension(
      options.output, "y4m",
      "vxhost writes YUV4MPEG2; for other formats pipe it: -o - | ffmpeg -i - " + options.output);
  if (!options.sheet.empty()) {
    requireExtension(options.sheet, "png", "contact sheets are PNG pictures");
  }
  std::vector<std::string> outputs = {options.output};
  if (!options.sheet.empty()) outputs.push_back(options.sheet);
  refuseOverlaps(outputs, clipFiles(names));
  // The note is taken before rendering, with the parameters as --param set them.
  options.sheetNote = sheetNote(*op, names);
  std::vector<std::unique_ptr<ClipSource>> clips = openClips(names, c.clipOptions);
  // The seed is applied after the parameters are set and before rendering.
  if (c.seed) op->seed(*c.seed);
  RenderStats stats = renderClips(*op, clips, options);
  // The summary goes to standard error, and is skipped when writing to standard output or with
  // --quiet.
  if (options.progress && options.output != "-") {
    printSummary(*op, stats, clips.front()->format().interlaced(), options.output);
  }
  return 0;
}

}  // namespace vxhost
