#include "integrations/mlt/operatorService.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "include/vxfx.h"
#include "integrations/common/frameFields.h"
#include "integrations/mlt/propertyNames.h"
#include "lib/printable.h"

namespace integration {
namespace {

constexpr const char* kStateKey = "_vxfx_operator";

// What a service keeps between frames: its instance, the settings of the
// use it is in (a change of any begins a new use), the last message logged,
// so a failing setting is reported once, not on every frame, and how many
// of the service's property names have been checked.
struct ServiceOperator {
  VxfxInstance* fx = nullptr;
  std::string useKey;
  bool useReady = false;
  std::string lastMessage;
  int checkedNames = 0;

  ~ServiceOperator() { vxfx_destroy(fx); }
};

void destroyServiceOperator(void* state) { delete static_cast<ServiceOperator*>(state); }

std::string defaultText(const VxfxParamInfo& param) {
  if (param.kind == VXFX_PARAM_CHOICE) return param.choices[param.defaultValue];
  return std::to_string(param.defaultValue);
}

// Reports a failure, which leaves the frame as it was. Messages come with
// control bytes escaped: the library's by the library, this module's where
// it quotes a property value.
void report(mlt_service service, ServiceOperator* op, const std::string& message) {
  if (message == op->lastMessage) return;
  op->lastMessage = message;
  const bool transition = vxfx_instance_operator(op->fx)->kind == VXFX_TRANSITION;
  mlt_log_error(service, "%s; %s\n", message.c_str(),
                transition ? "the transition passes input 0 (track a) through unchanged"
                           : "the effect passes its input through unchanged");
}

// Warns once about each property name the service neither reads nor leaves
// to MLT. MLT only ever appends names, so those already checked are skipped.
void warnUnknownProperties(mlt_service service, ServiceOperator* op) {
  mlt_properties properties = MLT_SERVICE_PROPERTIES(service);
  const int count = mlt_properties_count(properties);
  for (; op->checkedNames < count; ++op->checkedNames) {
    const char* name = mlt_properties_get_name(properties, op->checkedNames);
    const std::string warning =
        unknownPropertyWarning(name ? name : "", *vxfx_instance_operator(op->fx));
    if (!warning.empty()) mlt_log_warning(service, "%s\n", warning.c_str());
  }
}

// The seed as vxhost takes it, 0 to 2147483647; unset is the default, 1.
bool parseSeed(const char* text, unsigned* seed) {
  *seed = 1;
  if (!text || !*text) return true;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || errno != 0 || value < 0 || value > 0x7FFFFFFFL) return false;
  *seed = static_cast<unsigned>(value);
  return true;
}

// Applies the service's properties to the instance and begins a new use
// when they, the use's length or the picture size changed since the last
// frame. False (and logged) when a property holds no valid value.
bool readyUse(mlt_service service, ServiceOperator* op, int lastField, int width, int height) {
  mlt_properties properties = MLT_SERVICE_PROPERTIES(service);
  const VxfxOperatorInfo* info = vxfx_instance_operator(op->fx);
  std::string key =
      std::to_string(lastField) + ' ' + std::to_string(width) + 'x' + std::to_string(height);
  for (int i = 0; i < info->paramCount; ++i) {
    const char* value = mlt_properties_get(properties, propertyName(info->params[i]));
    key += std::string(" ") + info->params[i].name + '=' + (value ? value : "");
  }
  const char* seedText = mlt_properties_get(properties, kSeedProperty);
  key += std::string(" seed=") + (seedText ? seedText : "");
  if (key == op->useKey) return op->useReady;

  op->useKey = key;
  op->useReady = false;
  for (int i = 0; i < info->paramCount; ++i) {
    const char* name = info->params[i].name;
    const char* value = mlt_properties_get(properties, propertyName(info->params[i]));
    if (value && vxfx_set_param(op->fx, name, value) != VXFX_OK) {
      report(service, op, vxfx_error(op->fx));
      return false;
    }
  }
  unsigned seed = 1;
  if (!parseSeed(seedText, &seed)) {
    report(service, op,
           std::string("seed takes a whole number 0 to 2147483647, not '") +
               vxtext::printable(seedText) + "'");
    return false;
  }
  vxfx_set_seed(op->fx, seed);
  vxfx_begin(op->fx);
  op->useReady = true;
  return true;
}

// Whether `properties` say progressive or interlaced. An empty value says
// nothing: editors save the property unset that way.
bool readScan(mlt_properties properties, bool* progressive) {
  const char* value = mlt_properties_get(properties, kProgressiveProperty);
  if (!value || !*value) return false;
  *progressive = mlt_properties_get_int(properties, kProgressiveProperty) != 0;
  return true;
}

// The service's own setting, else the frame's, else the profile's.
FrameScan scanOf(mlt_service service, mlt_frame frame, int height) {
  mlt_properties frameProperties = MLT_FRAME_PROPERTIES(frame);
  bool progressive = false;
  if (!readScan(MLT_SERVICE_PROPERTIES(service), &progressive) &&
      !readScan(frameProperties, &progressive)) {
    mlt_profile profile = mlt_service_profile(service);
    progressive = profile && profile->progressive;
  }
  // Fields of an odd number of lines would not be of one size.
  if (progressive || height % 2 != 0) return FrameScan::kProgressive;
  return mlt_properties_get_int(frameProperties, "top_field_first") ? FrameScan::kTopFieldFirst
                                                                    : FrameScan::kBottomFieldFirst;
}

void renderLocked(mlt_service service, ServiceOperator* op, mlt_frame frame, uint8_t* image0,
                  const uint8_t* image1, int width, int height, int64_t position, int64_t length) {
  warnUnknownProperties(service, op);
  const FrameScan scan = scanOf(service, frame, height);
  const UseFields use = useFields(position, length, scan != FrameScan::kProgressive);
  if (!readyUse(service, op, use.lastField, width, height)) return;
  VxfxPicture fields0[2], fields1[2];
  const int count = framePictures(image0, VXFX_LAYOUT_YUYV, width, height, scan, fields0);
  if (image1) {
    // The library only reads input 1.
    framePictures(const_cast<uint8_t*>(image1), VXFX_LAYOUT_YUYV, width, height, scan, fields1);
  }
  for (int k = 0; k < count; ++k) {
    const int fieldIndex = use.firstField + k;
    if (vxfx_seek(op->fx, fieldIndex) != VXFX_OK ||
        vxfx_render(op->fx, fieldIndex, use.lastField, &fields0[k], image1 ? &fields1[k] : nullptr,
                    &fields0[k], nullptr) != VXFX_OK) {
      report(service, op, vxfx_error(op->fx));
      return;
    }
  }
}

}  // namespace

bool attachOperator(mlt_service service, const char* operatorName, const char* arg) {
  ServiceOperator* op = new ServiceOperator;
  if (vxfx_create(operatorName, &op->fx) != VXFX_OK) {
    delete op;
    return false;
  }
  mlt_properties properties = MLT_SERVICE_PROPERTIES(service);
  mlt_properties_set_data(properties, kStateKey, op, 0, destroyServiceOperator, nullptr);
  const VxfxOperatorInfo* info = vxfx_instance_operator(op->fx);
  for (int i = 0; i < info->paramCount; ++i) {
    const bool fromArg = i == 0 && arg && *arg;
    if (!fromArg && info->params[i].kind == VXFX_PARAM_MAP) continue;
    mlt_properties_set(properties, propertyName(info->params[i]),
                       fromArg ? arg : defaultText(info->params[i]).c_str());
  }
  mlt_properties_set_int(properties, kSeedProperty, 1);
  return true;
}

void renderFrame(mlt_service service, mlt_frame frame, uint8_t* image0, const uint8_t* image1,
                 int width, int height, int64_t position, int64_t length) {
  auto* op = static_cast<ServiceOperator*>(
      mlt_properties_get_data(MLT_SERVICE_PROPERTIES(service), kStateKey, nullptr));
  if (!op) return;
  mlt_service_lock(service);
  renderLocked(service, op, frame, image0, image1, width, height, position, length);
  mlt_service_unlock(service);
}

}  // namespace integration
