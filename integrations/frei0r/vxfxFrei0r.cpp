// A frei0r plug-in for one operator, named by VX_OPERATOR at build time:
// a mixer (F0R_PLUGIN_TYPE_MIXER2) for a transition, a filter for an effect.
//
// frei0r hands RGBA frames with no notion of fields or of a transition's
// length, so each frame is converted to 4:2:2 (see rgbYuv.h), rendered as
// one whole picture and converted back. Its place in the use comes from
// the `progress` parameter, which hosts animate from 0 to 1 and leave at 0
// where a user has not. The ends are clean: progress 0 gives input 0 as it
// came, and for a transition progress 1 gives input 1 as it came, so
// nothing pops where the use begins and ends. The use's `fields` fields lie
// evenly in between: field k at progress (k + 1) / (fields + 1) for a
// transition, (k + 1) / fields for an effect, and p renders the nearest
// place. The operator's own parameters take vxhost's words or numbers.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "include/vxfx.h"
#include "integrations/common/rgbYuv.h"
#include "lib/printable.h"

// frei0r.h declares its entry points without C linkage of its own.
extern "C" {
#include <frei0r.h>
}

#ifndef VX_OPERATOR
#error "VX_OPERATOR names the operator this plug-in runs"
#endif

namespace {

using integration::Planar422;
using integration::YuvMatrix;

// Parameters 0 and 1; the operator's follow, then the seed.
constexpr int kProgress = 0;
constexpr int kFields = 1;
constexpr int kOperatorParams = 2;
constexpr int kDefaultFields = 50;
constexpr int kMaxFields = 1 << 20;

const VxfxOperatorInfo& info() { return *vxfx_find_operator(VX_OPERATOR); }
int seedParam() { return kOperatorParams + info().paramCount; }

struct Picture422 {
  std::vector<uint8_t> bytes;
  Planar422 planes{};
  VxfxPicture picture{};

  void allocate(int width, int height) {
    const size_t luma = static_cast<size_t>(width) * height;
    bytes.assign(2 * luma, 0);
    planes =
        Planar422{bytes.data(), bytes.data() + luma, bytes.data() + luma + luma / 2, width, height};
    picture = VxfxPicture{VXFX_LAYOUT_YUV422P,
                          width,
                          height,
                          {planes.y, planes.u, planes.v},
                          {width, width / 2, width / 2}};
  }
};

struct Instance {
  VxfxInstance* fx = nullptr;
  int width = 0;  // the host's frame width
  int height = 0;
  YuvMatrix matrix = YuvMatrix::kBt601;
  Picture422 input0, input1;
  double progress = 0;
  int fields = kDefaultFields;
  unsigned seed = 1;
  // Texts of the string parameters as last set, for f0r_get_param_value.
  std::vector<std::string> texts;
  std::string useKey;
  std::string lastMessage;
};

// frei0r has no way to report: a refusal is printed once per message, its
// control bytes escaped (the library's messages by the library, this
// plug-in's own where they quote a value).
void report(Instance* in, const std::string& message) {
  if (message == in->lastMessage) return;
  in->lastMessage = message;
  std::fprintf(stderr, "vxfx_%s: %s\n", VX_OPERATOR, message.c_str());
}

std::string paramExplanation(const VxfxParamInfo& param) {
  std::string text = std::string(param.meaning) + ": ";
  if (param.kind == VXFX_PARAM_MAP) {
    return text + "the path of a greyscale map file (" + param.fileTypes +
           "; binary PGM or 8-bit greyscale PNG), no default";
  }
  if (param.kind == VXFX_PARAM_CHOICE) {
    for (int i = 0; i < param.choiceCount; ++i)
      text += std::string(i ? (i + 1 == param.choiceCount ? " or " : ", ") : "") + param.choices[i];
    return text + " (default " + param.choices[param.defaultValue] + ")";
  }
  return text + std::to_string(param.minimum) + " to " + std::to_string(param.maximum) +
         " (default " + std::to_string(param.defaultValue) + ")";
}

bool parseWhole(const std::string& text, long minimum, long maximum, long* value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < minimum || parsed > maximum) return false;
  *value = parsed;
  return true;
}

void setText(Instance* in, int index, const char* text) {
  const std::string value = text ? text : "";
  long number = 0;
  if (index == kFields) {
    if (!parseWhole(value, 2, kMaxFields, &number))
      return report(in, "fields takes a whole number 2 to " + std::to_string(kMaxFields) +
                            ", not '" + vxtext::printable(value) + "'");
    in->fields = static_cast<int>(number);
  } else if (index == seedParam()) {
    if (!parseWhole(value, 0, 0x7FFFFFFF, &number))
      return report(
          in, "seed takes a whole number 0 to 2147483647, not '" + vxtext::printable(value) + "'");
    in->seed = static_cast<unsigned>(number);
  } else if (vxfx_set_param(in->fx, info().params[index - kOperatorParams].name, value.c_str()) !=
             VXFX_OK) {
    return report(in, vxfx_error(in->fx));
  }
  in->texts[static_cast<size_t>(index)] = value;
}

// Begins a new use when a parameter, the seed or the number of fields changed.
void readyUse(Instance* in) {
  std::string key = std::to_string(in->fields) + ' ' + std::to_string(in->seed);
  for (int i = kOperatorParams; i < seedParam(); ++i) key += ' ' + in->texts[i];
  if (key == in->useKey) return;
  in->useKey = key;
  vxfx_set_seed(in->fx, in->seed);
  vxfx_begin(in->fx);
}

// The place of the current progress in the use: the field it renders, -1
// for input 0 before the first field, `fields` for input 1 after the last.
int placeInUse(const Instance* in) {
  // Held to 0..1; a host's NaN counts as 0.
  const double progress = !(in->progress >= 0) ? 0 : in->progress > 1 ? 1 : in->progress;
  const int steps = info().kind == VXFX_TRANSITION ? in->fields + 1 : in->fields;
  return static_cast<int>(std::floor(progress * steps + 0.5)) - 1;
}

void copyFrame(const Instance* in, const uint32_t* frame, uint32_t* out) {
  if (frame != out) std::memcpy(out, frame, static_cast<size_t>(in->width) * in->height * 4);
}

void render(Instance* in, const uint32_t* frame0, const uint32_t* frame1, uint32_t* out) {
  const int field = placeInUse(in);
  if (field < 0) return copyFrame(in, frame0, out);
  if (field >= in->fields) return copyFrame(in, frame1 ? frame1 : frame0, out);
  integration::rgbaToYuv422(reinterpret_cast<const uint8_t*>(frame0), in->width, in->matrix,
                            in->input0.planes);
  if (frame1) {
    integration::rgbaToYuv422(reinterpret_cast<const uint8_t*>(frame1), in->width, in->matrix,
                              in->input1.planes);
  }
  readyUse(in);
  const int lastField = in->fields - 1;
  if (vxfx_seek(in->fx, field) != VXFX_OK ||
      vxfx_render(in->fx, field, lastField, &in->input0.picture,
                  frame1 ? &in->input1.picture : nullptr, &in->input0.picture,
                  nullptr) != VXFX_OK) {
    report(in, vxfx_error(in->fx));
    return copyFrame(in, frame0, out);
  }
  integration::yuv422ToRgba(in->input0.planes, in->matrix, reinterpret_cast<uint8_t*>(out),
                            in->width);
}

}  // namespace

extern "C" {

int f0r_init(void) { return vxfx_find_operator(VX_OPERATOR) != nullptr; }

void f0r_deinit(void) {}

void f0r_get_plugin_info(f0r_plugin_info_t* pluginInfo) {
  static const std::string name = std::string("vxfx_") + VX_OPERATOR;
  static const std::string explanation =
      std::string(info().summary) +
      " Frames are converted to YUV 4:2:2 in limited range (BT.601 up to 1024x576, BT.709"
      " above) and rendered whole; animate progress from 0 to 1 over the use.";
  const bool transition = info().kind == VXFX_TRANSITION;
  pluginInfo->name = name.c_str();
  pluginInfo->author = "vxfx";
  pluginInfo->plugin_type = transition ? F0R_PLUGIN_TYPE_MIXER2 : F0R_PLUGIN_TYPE_FILTER;
  pluginInfo->color_model = F0R_COLOR_MODEL_RGBA8888;
  pluginInfo->frei0r_version = FREI0R_MAJOR_VERSION;
  pluginInfo->major_version = VXFX_VERSION_MAJOR;
  pluginInfo->minor_version = VXFX_VERSION_MINOR;
  pluginInfo->num_params = seedParam() + 1;
  pluginInfo->explanation = explanation.c_str();
}

void f0r_get_param_info(f0r_param_info_t* paramInfo, int index) {
  static std::vector<std::string> explanations = [] {
    std::vector<std::string> all;
    for (int i = 0; i < info().paramCount; ++i) all.push_back(paramExplanation(info().params[i]));
    return all;
  }();
  if (index == kProgress) {
    *paramInfo = {"progress", F0R_PARAM_DOUBLE,
                  info().kind == VXFX_TRANSITION
                      ? "Place in the use: 0 is input 0 untouched, 1 input 1; animate it over "
                        "the use"
                      : "Place in the use: 0 is the input untouched, 1 the last field; animate "
                        "it over the use"};
  } else if (index == kFields) {
    *paramInfo = {"fields", F0R_PARAM_STRING,
                  "Fields of the use, spread evenly between progress 0 and 1; a whole number 2 "
                  "to 1048576 (default 50)"};
  } else if (index == seedParam()) {
    *paramInfo = {"seed", F0R_PARAM_STRING,
                  "Seed of the operators that draw random numbers: 0 to 2147483647 "
                  "(default 1)"};
  } else if (index > kFields && index < seedParam()) {
    const int i = index - kOperatorParams;
    *paramInfo = {info().params[i].name, F0R_PARAM_STRING,
                  explanations[static_cast<size_t>(i)].c_str()};
  }
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  if (width == 0 || height == 0 || width > 4094 || height > 32767) return nullptr;
  auto* in = new Instance;
  if (vxfx_create(VX_OPERATOR, &in->fx) != VXFX_OK) {
    delete in;
    return nullptr;
  }
  in->width = static_cast<int>(width);
  in->height = static_cast<int>(height);
  in->matrix = integration::matrixForSize(in->width, in->height);
  const int evenWidth = in->width + in->width % 2;
  in->input0.allocate(evenWidth, in->height);
  if (info().kind == VXFX_TRANSITION) in->input1.allocate(evenWidth, in->height);
  in->texts.assign(static_cast<size_t>(seedParam() + 1), "");
  in->texts[kFields] = std::to_string(kDefaultFields);
  in->texts[static_cast<size_t>(seedParam())] = "1";
  for (int i = 0; i < info().paramCount; ++i) {
    const VxfxParamInfo& param = info().params[i];
    std::string text;  // a map has no default
    if (param.kind == VXFX_PARAM_CHOICE) text = param.choices[param.defaultValue];
    if (param.kind == VXFX_PARAM_RANGE) text = std::to_string(param.defaultValue);
    in->texts[static_cast<size_t>(kOperatorParams + i)] = text;
  }
  return in;
}

void f0r_destruct(f0r_instance_t instance) {
  auto* in = static_cast<Instance*>(instance);
  vxfx_destroy(in->fx);
  delete in;
}

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
  auto* in = static_cast<Instance*>(instance);
  if (index == kProgress) {
    in->progress = *static_cast<f0r_param_double*>(param);
  } else if (index > kProgress && index <= seedParam()) {
    setText(in, index, *static_cast<f0r_param_string*>(param));
  }
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
  auto* in = static_cast<Instance*>(instance);
  if (index == kProgress) {
    *static_cast<f0r_param_double*>(param) = in->progress;
  } else if (index > kProgress && index <= seedParam()) {
    *static_cast<f0r_param_string*>(param) =
        const_cast<char*>(in->texts[static_cast<size_t>(index)].c_str());
  }
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe) {
  (void)time;
  render(static_cast<Instance*>(instance), inframe, nullptr, outframe);
}

void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1,
                 const uint32_t* inframe2, const uint32_t* inframe3, uint32_t* outframe) {
  (void)time, (void)inframe3;
  auto* in = static_cast<Instance*>(instance);
  render(in, inframe1, info().kind == VXFX_TRANSITION ? inframe2 : nullptr, outframe);
}

}  // extern "C"
