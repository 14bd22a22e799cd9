// vxhost's options: the input is a line of words read as option and value
// pairs (--area, --size, --last, --frames, --seed, --offset, --duration,
// --rate, and --order0/--order1 with p, t or b for the two clips' field
// order) parsed as render does; then the area is checked against the size,
// the sheet's field indexes are worked out for the last field, two
// generated clips of those formats are compared as a transition's clips
// are, and the use is placed in the first as a render would.
#include <sstream>
#include <string>
#include <vector>

#include "host/clips/builtinClips.h"
#include "host/clips/sheet.h"
#include "host/vxhost/args.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/clipInputs.h"
#include "host/vxhost/placement.h"
#include "host/vxhost/render.h"

namespace {

vxhost::Interlace interlaceOf(const std::string& word) {
  if (word == "t") return vxhost::Interlace::kTopFirst;
  if (word == "b") return vxhost::Interlace::kBottomFirst;
  return vxhost::Interlace::kProgressive;
}

struct Options {
  vxhost::FieldArea area;
  bool hasArea = false;
  int32_t width = 720, height = 576, last = 1, frames = 25;
  vxhost::PlacementOptions placement;
  vxhost::ClipFormat formats[2];
};

void takeOption(const std::string& option, const std::string& value, Options* o) {
  if (option == "--area") {
    o->area = vxhost::parseArea(value);
    o->hasArea = true;
  } else if (option == "--size") {
    vxhost::parseSize(value, &o->width, &o->height);
  } else if (option == "--last") {
    o->last = vxhost::parseNumber(option, value, 1, 1 << 30);
  } else if (option == "--frames") {
    o->frames = vxhost::parseNumber(option, value, 1, 100000);
  } else if (option == "--seed") {
    vxhost::parseNumber(option, value, 0, INT32_MAX);
  } else if (option == "--offset") {
    o->placement.offset = value;
  } else if (option == "--duration") {
    o->placement.duration = value;
  } else if (option == "--rate") {
    o->formats[0].rate = o->formats[1].rate = value;
  } else if (option == "--order0" || option == "--order1") {
    o->formats[option.back() - '0'].interlace = interlaceOf(value);
  }
}

// Two small generated clips of the formats, compared; the use placed in
// the first.
void placeInClips(const Options& o) {
  std::unique_ptr<vxhost::ClipSource> clips[2];
  for (int i = 0; i < 2; ++i) {
    vxhost::ClipFormat format = o.formats[i];
    format.frameWidth = 16;
    format.frameHeight = 8;
    clips[i] = vxhost::makeBuiltinClip("bars", format, 1 + o.frames % 8);
  }
  try {
    vxhost::checkClipsAgree(*clips[0], *clips[1]);
  } catch (const vxhost::CliError&) {
  }
  if (!o.placement.placed()) return;
  try {
    vxhost::placeUse(o.placement, clips[0]->format());
  } catch (const vxhost::CliError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::istringstream line(std::string(reinterpret_cast<const char*>(bytes), size));
  std::vector<std::string> words;
  for (std::string word; line >> word && words.size() < 20;) words.push_back(word);
  Options o;
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    try {
      takeOption(words[i], words[i + 1], &o);
    } catch (const vxhost::CliError&) {
    }
  }
  if (o.hasArea) vxhost::areaInside(o.area, o.width, o.height);
  for (int32_t percent : {0, 25, 50, 75, 100}) vxhost::sheetFieldIndex(o.last, percent);
  placeInClips(o);
  return 0;
}
