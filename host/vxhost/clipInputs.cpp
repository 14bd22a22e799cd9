/*
 * Opens the clips a command names and makes sure they can be rendered together. openClips first
 * reads every PNG still and opens every YUV4MPEG2 input. It then takes one reference format from
 * the first y4m clip or, failing that, from the first still and the options, and checks it against
 * the size limits and memory budget before any clip is built. Stills and built-in clips are then
 * made in that format, and each clip is compared with the first for size, interlacing, field order
 * and rate. Every refusal throws through badInput with a one-line message, often with an ffmpeg
 * command that converts the input.
 */
#include "host/vxhost/clipInputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/clips/builtinClips.h"
#include "host/clips/png.h"
#include "host/clips/stillClip.h"
#include "host/vxhost/args.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/memoryBudget.h"
#include "host/vxhost/placement.h"
#include "lib/nameHints.h"

namespace vxhost {
namespace {

std::string extensionOf(const std::string& name) {
  size_t dot = name.find_last_of('.');
  size_t slash = name.find_last_of('/');
  // A dot before the last slash belongs to a folder name, so "dir.v/clip" has no extension; the
  // result is lower-cased, so "CLIP.PNG" counts as PNG.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return vxtext::lowerCase(name.substr(dot + 1));
}

bool isPng(const std::string& name) { return extensionOf(name) == "png"; }

// Files ffmpeg reads that vxhost does not: refused by name, with the command.
bool isContainer(const std::string& name) {
  // Compared with the lower-cased extension, so upper-case names are refused too; a name with none
  // of these extensions goes on to the y4m reader.
  static const char* const kExtensions[] = {
      "mp4", "mov",  "mkv", "avi",  "mxf", "webm", "ts",   "m2ts", "mts",  "mpg", "mpeg",
      "m4v", "dv",   "flv", "wmv",  "ogv", "gif",  "yuv",  "264",  "h264", "265", "hevc",
      "jpg", "jpeg", "tif", "tiff", "bmp", "webp", "avif", "exr",  "dpx",  "nut", "vob"};
  std::string extension = extensionOf(name);
  for (const char* known : kExtensions) {
    if (extension == known) return true;
  }
  return false;
}

std::string conversionHint(const std::string& name) {
  return "convert it with: ffmpeg -i " + name +
         " -f yuv4mpegpipe -pix_fmt yuv422p clip.y4m (or pipe that into --from -)";
}

std::unique_ptr<ClipSource> openY4mClip(const std::string& name, FieldMode mode) {
  if (isContainer(name)) {
    badInput(name + ": vxhost reads YUV4MPEG2 (.y4m), PNG stills and built-in clips; " +
             conversionHint(name));
  }
  // The name "-" reads standard input, and messages then call it "standard input"; openClips lets
  // only one clip use it.
  bool stdinput = name == "-";
  std::FILE* in = stdinput ? stdin : std::fopen(name.c_str(), "rb");
  if (!in) badInput("cannot open " + name + ": " + std::strerror(errno));
  std::string error;
  auto clip = openY4m(in, stdinput ? "standard input" : name, mode, &error);
  if (!clip) {
    // Only a stream not recognised as YUV4MPEG2 gets the conversion hint; for standard input the
    // hint says VIDEO, since there is no file name to give.
    bool foreign = error.find("is not a YUV4MPEG2 stream") != std::string::npos;
    badInput(foreign ? error + "; " + conversionHint(stdinput ? "VIDEO" : name) : error);
  }
  return clip;
}

void checkFormat(const std::string& what, const ClipFormat& format) {
  int32_t width = format.frameWidth, height = format.frameHeight;
  // An odd width is refused: a 4:2:2 line holds one U and one V for every two pixels.
  if (width % 2 != 0) badInput(what + " has an odd width " + std::to_string(width));
  if (width > kMaxFieldWidth) {
    badInput(what + " is " + std::to_string(width) + " pixels wide; at most " +
             std::to_string(kMaxFieldWidth) + " can be drawn");
  }
  // The height limit is tested on fieldHeight(), while the message shows the frame height.
  if (format.fieldHeight() > kMaxFieldHeight)
    badInput(what + " is too tall: " + std::to_string(height));
  // An interlaced frame must split into two fields with the same number of lines.
  if (format.interlaced() && height % 2 != 0) badInput(what + " is interlaced with an odd height");
}

std::string describe(const ClipFormat& f) {
  return std::to_string(f.frameWidth) + "x" + std::to_string(f.frameHeight) + " " +
         (f.interlaced() ? "interlaced" : "progressive");
}

std::string fieldOrder(const ClipFormat& f) {
  return f.interlace == Interlace::kBottomFirst ? "bottom field first" : "top field first";
}

// Built-in clips carry the pixel aspect of the video standard of their size:
// PAL or NTSC interlaced, square pixels otherwise (HD and progressive).
std::string builtinAspect(const ClipFormat& f) {
  // Example: 720x576 interlaced gives 59:54, 720x480 interlaced 10:11, 1920x1080 interlaced 1:1
  // because it is wider than 1024, and any progressive size 1:1.
  if (!f.interlaced() || f.frameWidth > 1024 || f.frameHeight > 576) return "1:1";
  return f.frameHeight == 480 || f.frameHeight == 486 ? "10:11" : "59:54";
}

// Size, interlacing and rate that stills and built-in clips take.
ClipFormat referenceFormat(const ClipSource* y4m, const RgbImage* still,
                           const ClipOptions& options) {
  ClipFormat format;
  if (y4m) {
    format = y4m->format();
    FrameRate asked, own;
    // A --rate that equals the y4m clip's own rate is accepted, and one that cannot be parsed is
    // let through here; only a parsed rate that differs is refused.
    if (!options.rate.empty() && parseRate(options.rate, &asked) && parseRate(format.rate, &own) &&
        !sameRate(asked, own)) {
      badInput("--rate " + options.rate + " differs from " + y4m->name() + " (F" + format.rate +
               "); --rate sets the rate of stills and built-in clips only");
    }
    return format;
  }
  // Without a y4m clip, the format comes from the options: progressive under kFrames, otherwise
  // top field first. A still sets the size and square pixels; built-in clips take the option size
  // and the aspect of their standard.
  format.interlace =
      options.mode == FieldMode::kFrames ? Interlace::kProgressive : Interlace::kTopFirst;
  format.frameWidth = still ? still->width : options.frameWidth;
  format.frameHeight = still ? still->height : options.frameHeight;
  format.aspect = still ? "1:1" : builtinAspect(format);
  // An unparsable --rate is refused here; a parsed one is stored as rateText writes it.
  if (!options.rate.empty()) {
    FrameRate rate;
    if (!parseRate(options.rate, &rate))
      badInput("--rate needs frames per second, e.g. 25 or 30000:1001; got '" + options.rate + "'");
    format.rate = rateText(rate);
  }
  return format;
}

}  // namespace

// Called once per clip as openClips builds them, so the first clip is also compared with itself.
void checkClipsAgree(const ClipSource& first, const ClipSource& clip) {
  const ClipFormat &a = first.format(), &b = clip.format();
  if (a.frameWidth != b.frameWidth || a.frameHeight != b.frameHeight) {
    badInput("clips differ in size: " + first.name() + " is " + describe(a) + ", " + clip.name() +
             " is " + describe(b) + " (scale one, e.g. ffmpeg -vf scale=" +
             std::to_string(a.frameWidth) + ":" + std::to_string(a.frameHeight) + ")");
  }
  if (a.interlaced() != b.interlaced()) {
    badInput("clips differ: " + first.name() + " is " + describe(a) + ", " + clip.name() + " is " +
             describe(b) + " (--fields or --progressive takes every clip the same way)");
  }
  // Fields of one frame are taken in time order: a clip of the other order
  // would put its fields on each other's lines.
  if (a.interlace != b.interlace) {
    badInput("clips differ in field order: " + first.name() + " is " + fieldOrder(a) + ", " +
             clip.name() + " is " + fieldOrder(b) + " (convert one, e.g. ffmpeg -vf fieldorder=" +
             (a.interlace == Interlace::kTopFirst ? "tff" : "bff") + ")");
  }
  FrameRate ra, rb;
  bool known = parseRate(a.rate, &ra) && parseRate(b.rate, &rb);
  // When both texts parse, the rates are compared with sameRate rather than as text; otherwise the
  // texts must match exactly. The hint gives the first clip's rate as num/den when both are known.
  if (known ? !sameRate(ra, rb) : a.rate != b.rate) {
    badInput("clips differ in frame rate: " + first.name() + " is F" + a.rate + ", " + clip.name() +
             " is F" + b.rate + " (convert one, e.g. ffmpeg -vf fps=" +
             (known ? std::to_string(ra.num) + "/" + std::to_string(ra.den) : a.rate) + ")");
  }
}

namespace {

ColourMatrix stillMatrix(const RgbImage& image, MatrixChoice choice) {
  if (choice == MatrixChoice::kBt601) return ColourMatrix::kBt601;
  if (choice == MatrixChoice::kBt709) return ColourMatrix::kBt709;
  // auto chooses from the still's own size, not from the reference format's.
  return matrixForFrame(image.width, image.height);
}

}  // namespace

void parseSize(const std::string& text, int32_t* width, int32_t* height) {
  std::vector<std::string> parts;
  // There must be exactly one 'x': "720x576x2" splits into three parts and is refused. Each side
  // must lie in 1..INT32_MAX.
  if (!splitInto(text, 'x', 2, &parts))
    badInput("--size needs WIDTHxHEIGHT, e.g. 720x576; got '" + text + "'");
  *width = parseNumber("--size", parts[0], 1, INT32_MAX);
  *height = parseNumber("--size", parts[1], 1, INT32_MAX);
}

MatrixChoice parseMatrix(const std::string& text) {
  std::string lower = vxtext::lowerCase(text);
  if (lower == "auto") return MatrixChoice::kBySize;
  // Compared after lower-casing, so "BT709" is accepted too.
  if (lower == "601" || lower == "bt601") return MatrixChoice::kBt601;
  if (lower == "709" || lower == "bt709") return MatrixChoice::kBt709;
  // badInput never returns, so no return is needed after it.
  badInput("--matrix needs auto, 601 or 709; got '" + text + "'");
}

std::vector<std::string> clipFiles(const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) {
    // Keeps every name that is not a built-in clip, in the given order.
    if (!isBuiltinClip(name)) files.push_back(name);
  }
  return files;
}

std::vector<std::unique_ptr<ClipSource>> openClips(const std::vector<std::string>& names,
                                                   const ClipOptions& options) {
  std::vector<std::unique_ptr<ClipSource>> y4m(names.size());
  std::vector<RgbImage> stills(names.size());
  const ClipSource* firstY4m = nullptr;
  const RgbImage* firstStill = nullptr;
  int stdinUsers = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // Only "-" names are counted; the second one is refused, since one stream cannot feed two
    // clips.
    if (name == "-" && ++stdinUsers > 1) badInput("standard input can feed only one clip");
    if (isPng(name)) {
      std::string error;
      PngLimits limits;
      limits.maxWidth = kMaxFieldWidth;
      // A still is a whole frame, so its height may reach two field heights, while its width is
      // limited like a field's.
      limits.maxHeight = 2 * kMaxFieldHeight;  // a frame of two fields
      if (!readPng(name, &stills[i], &error, limits)) badInput(error);
      if (!firstStill) firstStill = &stills[i];
    } else if (!isBuiltinClip(name)) {
      y4m[i] = openY4mClip(name, options.mode);
      if (!firstY4m) firstY4m = y4m[i].get();
    }
  }
  // The reference format is checked, and the budget counts every named clip, before any clip is
  // built.
  ClipFormat format = referenceFormat(firstY4m, firstStill, options);
  checkFormat("the picture", format);
  checkMemoryBudget(format, names.size());

  std::vector<std::unique_ptr<ClipSource>> clips;
  for (size_t i = 0; i < names.size(); ++i) {
    if (y4m[i]) {
      clips.push_back(std::move(y4m[i]));
    } else if (isPng(names[i])) {
      // A still's own size can differ from the reference, so that size is checked against the
      // limits and budget too; the clip itself is made with the reference format.
      ClipFormat own = format;
      own.frameWidth = stills[i].width;
      own.frameHeight = stills[i].height;
      checkFormat(names[i], own);
      checkMemoryBudget(own, names.size());
      clips.push_back(
          makeStillClip(names[i], stills[i], format, stillMatrix(stills[i], options.matrix)));
    } else {
      // Built-in clips take the reference format and the requested number of frames.
      clips.push_back(makeBuiltinClip(names[i], format, options.frames));
    }
    // Each clip is compared with the first as soon as it is built, so the first mismatch is
    // reported with both names before later clips are made.
    checkClipsAgree(*clips.front(), *clips.back());
  }
  return clips;
}

}  // namespace vxhost
