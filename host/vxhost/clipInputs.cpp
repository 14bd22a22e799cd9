#include "host/vxhost/clipInputs.h"

#include <cstdio>
#include <memory>

#include "host/clips/builtinClips.h"
#include "host/clips/png.h"
#include "host/vxhost/args.h"
#include "host/vxhost/cliError.h"

namespace vxhost {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isPng(const std::string& name) { return endsWith(name, ".png") || endsWith(name, ".PNG"); }

Clip readY4mClip(const std::string& name, FieldMode mode) {
  bool stdinput = name == "-";
  std::FILE* in = stdinput ? stdin : std::fopen(name.c_str(), "rb");
  if (!in) badInput("cannot open " + name);
  Clip clip;
  std::string error;
  bool ok = readY4m(in, stdinput ? "standard input" : name, mode, &clip, &error);
  if (!stdinput) std::fclose(in);
  if (!ok) badInput(error);
  return clip;
}

// A still as one frame of the reference format: split into its two fields
// when that format is interlaced.
Clip stillClip(const std::string& name, const RgbImage& image, const ClipFormat& format) {
  Clip clip;
  clip.name = name;
  clip.still = true;
  clip.format = format;
  Planar422 frame = planarOfRgb(image);
  if (format.interlace == Interlace::kProgressive) {
    clip.fields.push_back(pictureOfPlanar(frame));
    return clip;
  }
  int32_t first = format.interlace == Interlace::kTopFirst ? 0 : 1;
  clip.fields.push_back(pictureOfPlanar(fieldOfFrame(frame, first)));
  clip.fields.push_back(pictureOfPlanar(fieldOfFrame(frame, 1 - first)));
  return clip;
}

void checkFormat(const std::string& what, int32_t width, int32_t height, bool interlaced) {
  if (width % 2 != 0) badInput(what + " has an odd width " + std::to_string(width));
  if (width > kMaxFieldWidth) {
    badInput(what + " is " + std::to_string(width) + " pixels wide; at most " +
             std::to_string(kMaxFieldWidth) + " can be drawn");
  }
  int32_t fieldHeight = interlaced ? height / 2 : height;
  if (fieldHeight > kMaxFieldHeight) badInput(what + " is too tall: " + std::to_string(height));
  if (interlaced && height % 2 != 0) badInput(what + " is interlaced with an odd height");
}

std::string describe(const ClipFormat& f) {
  const char* kind = f.interlace == Interlace::kProgressive ? "progressive" : "interlaced";
  return std::to_string(f.frameWidth) + "x" + std::to_string(f.frameHeight) + " " + kind;
}

}  // namespace

void parseSize(const std::string& text, int32_t* width, int32_t* height) {
  std::vector<std::string> parts;
  if (!splitInto(text, 'x', 2, &parts))
    badInput("--size needs WIDTHxHEIGHT, e.g. 720x576; got '" + text + "'");
  *width = parseNumber("--size", parts[0], 1, INT32_MAX);
  *height = parseNumber("--size", parts[1], 1, INT32_MAX);
}

std::vector<Clip> openClips(const std::vector<std::string>& names, const ClipOptions& options) {
  std::vector<std::unique_ptr<Clip>> read(names.size());
  std::vector<RgbImage> stills(names.size());
  const Clip* reference = nullptr;
  const RgbImage* firstStill = nullptr;
  int stdinUsers = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name == "-" && ++stdinUsers > 1) badInput("standard input can feed only one clip");
    if (isPng(name)) {
      std::string error;
      PngLimits limits;
      limits.maxWidth = kMaxFieldWidth;
      limits.maxHeight = 2 * kMaxFieldHeight;  // a frame of two fields
      if (!readPng(name, &stills[i], &error, limits)) badInput(error);
      if (!firstStill) firstStill = &stills[i];
    } else if (!isBuiltinClip(name)) {
      read[i] = std::make_unique<Clip>(readY4mClip(name, options.mode));
      if (!reference) reference = read[i].get();
    }
  }
  ClipFormat format;
  bool interlaced = options.mode != FieldMode::kFrames;
  format.interlace = interlaced ? Interlace::kTopFirst : Interlace::kProgressive;
  format.aspect = interlaced ? "59:54" : "1:1";
  if (reference) {
    format = reference->format;
  } else if (firstStill) {
    format.frameWidth = firstStill->width;
    format.frameHeight = firstStill->height;
    format.aspect = "1:1";
  } else {
    format.frameWidth = options.frameWidth;
    format.frameHeight = options.frameHeight;
  }
  checkFormat("the picture", format.frameWidth, format.frameHeight,
              format.interlace != Interlace::kProgressive);

  std::vector<Clip> clips;
  for (size_t i = 0; i < names.size(); ++i) {
    if (read[i]) {
      clips.push_back(std::move(*read[i]));
    } else if (isPng(names[i])) {
      checkFormat(names[i], stills[i].width, stills[i].height, false);
      clips.push_back(stillClip(names[i], stills[i], format));
      clips.back().format.frameWidth = stills[i].width;
      clips.back().format.frameHeight = stills[i].height;
    } else {
      clips.push_back(makeBuiltinClip(names[i], format, options.frames));
    }
    const ClipFormat& f = clips.back().format;
    bool sameInterlace =
        (f.interlace == Interlace::kProgressive) == (format.interlace == Interlace::kProgressive);
    if (f.frameWidth != format.frameWidth || f.frameHeight != format.frameHeight ||
        !sameInterlace) {
      badInput("clips differ: " + clips.front().name + " is " + describe(clips.front().format) +
               ", " + clips.back().name + " is " + describe(f));
    }
  }
  return clips;
}

}  // namespace vxhost
