// The library's C interface. An instance owns everything a use needs: its
// parameter values, its random generator, the operator's state record and
// the field buffers it converts into, so instances never share anything.
// Every entry point catches what the C++ underneath may throw (only
// std::bad_alloc in practice) and turns it into a status.
#include "include/vxfx.h"

#include <strings.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "lib/frameBytes.h"
#include "lib/greyMap.h"
#include "lib/operatorTable.h"
#include "lib/pictureLayout.h"
#include "lib/printable.h"
#include "lib/seededRandom.h"
#include "yuv8/yuv8Alloc.h"
#include "yuv8/yuv8fastcopyline.h"

struct VxfxInstance {
  const LibraryOperator* op = nullptr;
  // A map parameter's slot holds the serial number of its map (0: none).
  int32_t params[DRIVER_MAX_PARAMS] = {};
  vxmap::GreyMap maps[DRIVER_MAX_PARAMS];
  ParamMap mapViews[DRIVER_MAX_PARAMS] = {};
  int32_t lastMapSerial = 0;
  uint32_t seed = 1;
  EffectRandom random{};
  // Fields whose draws the generator has given since the seed (-1: not
  // known); vxfx_seek moves it on from here instead of from the seed when it can.
  int64_t randomFields = 0;
  std::vector<uint8_t> state;
  bool inUse = false;
  // Set while a render runs: a second render of the instance at once (two
  // threads sharing it) is refused instead of corrupting its buffers.
  std::atomic<bool> rendering{false};
  std::string error;
  // Field-layout copies of pictures given in other layouts, and the work
  // picture: kept from render to render, and never zero-filled up front, so
  // that their pages are touched for the first time by what writes them.
  vxmem::FrameBytes input0, input1, output, work;
};

namespace {

// Messages quote names and values as callers gave them; their control bytes
// are escaped here, once, so that no host prints them raw to a terminal.
VxfxStatus fail(VxfxInstance* instance, VxfxStatus status, const std::string& message) {
  instance->error = vxtext::printable(message);
  return status;
}

VxfxStatus succeed(VxfxInstance* instance) {
  instance->error.clear();
  return VXFX_OK;
}

// Runs `body`, turning an allocation failure into a status.
template <typename Body>
VxfxStatus guarded(VxfxInstance* instance, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return fail(instance, VXFX_ERROR_MEMORY, "out of memory");
  } catch (...) {
    return fail(instance, VXFX_ERROR_MEMORY, "unexpected failure");
  }
}

// Index of the parameter named `name` (its word, case-insensitive, or its
// number "1".."4"), or -1.
int paramIndex(const VxfxOperatorInfo& info, const char* name) {
  for (int i = 0; i < info.paramCount; ++i) {
    if (strcasecmp(info.params[i].name, name) == 0) return i;
  }
  if (name[0] >= '1' && name[0] <= '4' && name[1] == '\0' && name[0] - '1' < info.paramCount) {
    return name[0] - '1';
  }
  return -1;
}

std::string allowedValues(const VxfxParamInfo& param) {
  if (param.kind == VXFX_PARAM_MAP) return "the path of a PGM or PNG greyscale map";
  if (param.kind == VXFX_PARAM_RANGE) {
    return std::to_string(param.minimum) + " to " + std::to_string(param.maximum);
  }
  std::string words;
  for (int i = 0; i < param.choiceCount; ++i) {
    words += (i ? ", " : "") + std::string(param.choices[i]);
  }
  return words + " (or 0 to " + std::to_string(param.maximum) + ")";
}

// A choice word's position, or a whole decimal number; false if neither.
bool parseValue(const VxfxParamInfo& param, const char* text, long* value) {
  for (int i = 0; i < param.choiceCount; ++i) {
    if (strcasecmp(param.choices[i], text) == 0) {
      *value = i;
      return true;
    }
  }
  // Digits with an optional minus and nothing around them: strtol alone
  // would take " 1" and "+1" but not "1 ".
  if (text[0] != '-' && (text[0] < '0' || text[0] > '9')) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0;
}

VxfxStatus checkParam(VxfxInstance* instance, const char* name, int* index) {
  if (!name) return fail(instance, VXFX_ERROR_ARGUMENT, "no parameter name given");
  const VxfxOperatorInfo& info = instance->op->info;
  *index = paramIndex(info, name);
  if (*index < 0) {
    std::string known;
    for (int i = 0; i < info.paramCount; ++i)
      known += (i ? ", " : "") + std::string(info.params[i].name);
    return fail(instance, VXFX_ERROR_UNKNOWN,
                std::string(info.name) + " has no parameter '" + name + "'" +
                    (known.empty() ? " (it has none)" : " (it has: " + known + ")"));
  }
  return VXFX_OK;
}

// Keeps a decoded map for parameter `index`, under a new serial number so
// that the operator remakes what it made from the map before.
VxfxStatus keepMap(VxfxInstance* instance, int index, vxmap::GreyMap&& map) {
  instance->maps[index] = std::move(map);
  const vxmap::GreyMap& kept = instance->maps[index];
  instance->mapViews[index] = {kept.values.data(), kept.width, kept.height};
  instance->params[index] = ++instance->lastMapSerial;
  return succeed(instance);
}

VxfxStatus refuseNonMap(VxfxInstance* instance, const VxfxParamInfo& param) {
  return fail(instance, VXFX_ERROR_ARGUMENT,
              std::string(param.name) + " is no map parameter; it takes " + allowedValues(param));
}

// The first map parameter without a map, or -1.
int missingMap(const VxfxInstance* instance) {
  const VxfxOperatorInfo& info = instance->op->info;
  for (int i = 0; i < info.paramCount; ++i) {
    if (info.params[i].kind == VXFX_PARAM_MAP && instance->params[i] == 0) return i;
  }
  return -1;
}

void resetState(VxfxInstance* instance) {
  const ModuleSpec* module = instance->op->module;
  if (module->initialState) {
    std::memcpy(instance->state.data(), module->initialState, module->stateSize);
  } else {
    std::memset(instance->state.data(), 0, module->stateSize);
  }
}

void endUse(VxfxInstance* instance) {
  if (!instance->inUse) return;
  if (instance->op->module->end) instance->op->module->end(instance->state.data());
  instance->inUse = false;
}

void beginUse(VxfxInstance* instance) {
  endUse(instance);
  seedEffectRandom(&instance->random, instance->seed);
  instance->randomFields = 0;
  if (instance->op->module->begin) instance->op->module->begin(instance->state.data());
  instance->inUse = true;
}

// The field record the driver works on: the picture's size and the area.
FieldImage fieldRecord(uint8_t* data, int width, int height, const VxfxArea& area) {
  FieldImage field;
  field.data = data;
  field.width = static_cast<int16_t>(width);
  field.height = static_cast<int16_t>(height);
  field.areaX = static_cast<int16_t>(area.x);
  field.areaY = static_cast<int16_t>(area.y);
  field.areaWidth = static_cast<int16_t>(area.width);
  field.areaHeight = static_cast<int16_t>(area.height);
  return field;
}

bool areaInside(const VxfxArea& a, int width, int height) {
  return a.x >= 0 && a.y >= 0 && a.width >= 0 && a.height >= 0 &&
         static_cast<int64_t>(a.x) + a.width <= width &&
         static_cast<int64_t>(a.y) + a.height <= height;
}

// `buffer` at `size` bytes. Bytes it grows by read as zeros, as in a buffer
// made afresh: fresh pages are zero already, only bytes a larger field left
// behind are cleared.
uint8_t* sized(vxmem::FrameBytes* buffer, size_t size) {
  const size_t before = buffer->size();
  const bool kept = size <= buffer->mapped();
  buffer->resize(size);
  if (kept && size > before) std::memset(buffer->data() + before, 0, size - before);
  return buffer->data();
}

// The field layout of `picture`: its own plane, or a converted copy in `copy`.
uint8_t* fieldOf(const VxfxPicture& picture, vxmem::FrameBytes* copy) {
  if (picture.layout == VXFX_LAYOUT_FIELD) return picture.planes[0];
  uint8_t* field = sized(copy, fieldLayoutSize(picture.width, picture.height));
  fieldFromPicture(picture, field);
  return field;
}

struct RenderPictures {
  const VxfxPicture* input0;
  const VxfxPicture* input1;
  const VxfxPicture* output;
};

VxfxStatus checkPictures(VxfxInstance* instance, const RenderPictures& p, bool transition) {
  std::string error;
  if (!p.input0 || !p.output || (transition && !p.input1)) {
    return fail(instance, VXFX_ERROR_ARGUMENT,
                transition ? "a transition needs input 0, input 1 and an output picture"
                           : "an effect needs input 0 and an output picture");
  }
  if (!checkPicture(*p.input0, "input 0", &error) || !checkPicture(*p.output, "output", &error) ||
      (transition && !checkPicture(*p.input1, "input 1", &error))) {
    return fail(instance, VXFX_ERROR_ARGUMENT, error);
  }
  const int w = p.input0->width, h = p.input0->height;
  if (p.output->width != w || p.output->height != h ||
      (transition && (p.input1->width != w || p.input1->height != h))) {
    return fail(instance, VXFX_ERROR_ARGUMENT, "the pictures of one render must have one size");
  }
  const bool intoInput0 = samePicture(*p.output, *p.input0);
  if ((!intoInput0 && picturesShareBytes(*p.output, *p.input0)) ||
      (transition && picturesShareBytes(*p.output, *p.input1))) {
    return fail(instance, VXFX_ERROR_ARGUMENT,
                "the output shares bytes with an input (only input 0 itself may be the output)");
  }
  return VXFX_OK;
}

// Whether the area is the whole picture. The work picture's area then covers
// every luma byte and every chroma pair, and the effects of the modules
// without a pre-copy write all of them before anything else, so rendering
// straight into a separate output that starts as input 0 gives the bytes of
// the work picture's copy back.
bool coversPicture(const VxfxArea& area, int width, int height) {
  return area.x == 0 && area.y == 0 && area.width == width && area.height == height;
}

// The chroma bytes of pairs no pixel has (the last group's, past the last
// pixel) from `from`: a copy back leaves them as input 0 has them.
void copyUnusedPairs(const uint8_t* from, uint8_t* to, int w, int h) {
  const size_t luma = static_cast<size_t>(w) * static_cast<size_t>(h);
  const size_t pairs = ((luma + 15) & ~size_t{15}) / 2;
  for (size_t p = (luma + 1) / 2; p < pairs; ++p) {
    const size_t u = luma + static_cast<size_t>(yuv8PairIndexOffset(static_cast<int32_t>(p)));
    to[u] = from[u];
    to[u + 8] = from[u + 8];
  }
}

// The effect straight into `target`, which shares no bytes with the inputs.
// An effect that draws over input 0 finds it there: the whole picture is the
// area.
int32_t renderStraight(const ModuleSpec* module, RenderJob* job, const uint8_t* field0,
                       uint8_t* target, int w, int h) {
  job->out = job->view0;
  job->out.data = target;
  if (module->preCopy) std::memcpy(target, field0, fieldLayoutSize(w, h));
  const int32_t result = module->renderEffect(job);
  copyUnusedPairs(field0, target, w, h);
  return result;
}

VxfxStatus renderField(VxfxInstance* instance, int fieldIndex, int lastField,
                       const RenderPictures& p, const VxfxArea& area) {
  const ModuleSpec* module = instance->op->module;
  const int w = p.input0->width, h = p.input0->height;
  // A converted input 0 is the library's own copy and can take the result
  // of a partial area in place; the caller's field-layout input 0 is written
  // only when it is the output itself.
  uint8_t* field0 = fieldOf(*p.input0, &instance->input0);
  bool straight = coversPicture(area, w, h);
  uint8_t* target = field0;
  if (p.output->layout == VXFX_LAYOUT_FIELD) {
    target = p.output->planes[0];
  } else if (straight || p.input0->layout == VXFX_LAYOUT_FIELD) {
    target = sized(&instance->output, fieldLayoutSize(w, h));
  }
  // In place, the effect would read input 0 where it has already written.
  if (target == field0) straight = false;

  FieldImage input0Field = fieldRecord(field0, w, h, area);
  FieldImage targetField = fieldRecord(target, w, h, area);
  RenderJob job{};
  job.lastField = lastField < 1 ? 1 : lastField;
  job.fieldIndex = fieldIndex;
  if (!module->description->singleInput) {
    FieldImage input1Field = fieldRecord(fieldOf(*p.input1, &instance->input1), w, h, area);
    yuv8ViewOfField(&job.view1, &input1Field);
  }
  yuv8ViewOfField(&job.view0, &input0Field);
  yuv8AreaOfField(&job.area, &input0Field);
  std::memcpy(job.params, instance->params, sizeof job.params);
  for (int i = 0; i < DRIVER_MAX_PARAMS; ++i)
    job.maps[i] = instance->mapViews[i].values ? &instance->mapViews[i] : nullptr;
  job.state = instance->state.data();
  job.random = &instance->random;
  int32_t result = 0;
  if (straight) {
    result = renderStraight(module, &job, field0, target, w, h);
  } else {
    if (target != field0) std::memcpy(target, field0, fieldLayoutSize(w, h));
    if (area.width > 0 && area.height > 0) {
      uint8_t* work = sized(&instance->work, fieldLayoutSize(w, h));
      result = driverRenderJob(module, &job, work, &targetField);
    }
  }
  if (result != 0) {
    instance->randomFields = -1;  // unknown: the next seek starts from the seed
    return fail(instance, VXFX_ERROR_RENDER,
                std::string(instance->op->info.name) + " could not render field " +
                    std::to_string(fieldIndex) + " (out of memory)");
  }
  if (area.width > 0 && area.height > 0) ++instance->randomFields;
  pictureFromField(target, *p.output);
  return succeed(instance);
}

}  // namespace

extern "C" {

const char* vxfx_version(void) { return "1.2.0"; }

const char* vxfx_status_text(VxfxStatus status) {
  switch (status) {
    case VXFX_OK:
      return "done";
    case VXFX_ERROR_ARGUMENT:
      return "bad argument";
    case VXFX_ERROR_UNKNOWN:
      return "unknown name";
    case VXFX_ERROR_VALUE:
      return "value out of range";
    case VXFX_ERROR_MEMORY:
      return "out of memory";
    case VXFX_ERROR_RENDER:
      return "render failed";
  }
  return "unknown status";
}

int vxfx_operator_count(void) {
  int count = 0;
  libraryOperators(&count);
  return count;
}

const VxfxOperatorInfo* vxfx_operator(int index) {
  int count = 0;
  const LibraryOperator* ops = libraryOperators(&count);
  return index >= 0 && index < count ? &ops[index].info : nullptr;
}

const VxfxOperatorInfo* vxfx_find_operator(const char* name) {
  const LibraryOperator* op = findLibraryOperator(name);
  return op ? &op->info : nullptr;
}

size_t vxfx_field_size(int width, int height) { return fieldLayoutSize(width, height); }

VxfxStatus vxfx_create(const char* name, VxfxInstance** instance) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  *instance = nullptr;
  const LibraryOperator* op = findLibraryOperator(name);
  if (!op) return VXFX_ERROR_UNKNOWN;
  VxfxInstance* created = new (std::nothrow) VxfxInstance;
  if (!created) return VXFX_ERROR_MEMORY;
  created->op = op;
  try {
    created->state.resize(op->module->stateSize);
  } catch (...) {
    delete created;
    return VXFX_ERROR_MEMORY;
  }
  resetState(created);
  for (int i = 0; i < op->info.paramCount; ++i)
    created->params[i] = op->info.params[i].defaultValue;
  *instance = created;
  return VXFX_OK;
}

void vxfx_destroy(VxfxInstance* instance) {
  if (!instance) return;
  endUse(instance);
  delete instance;
}

const VxfxOperatorInfo* vxfx_instance_operator(const VxfxInstance* instance) {
  return instance ? &instance->op->info : nullptr;
}

VxfxStatus vxfx_set_param_int(VxfxInstance* instance, const char* name, int value) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  return guarded(instance, [&] {
    int index = 0;
    if (VxfxStatus status = checkParam(instance, name, &index)) return status;
    const VxfxParamInfo& param = instance->op->info.params[index];
    if (param.kind == VXFX_PARAM_MAP) {
      return fail(instance, VXFX_ERROR_VALUE,
                  std::string(param.name) + " takes " + allowedValues(param) + ", not a number");
    }
    if (value < param.minimum || value > param.maximum) {
      return fail(instance, VXFX_ERROR_VALUE,
                  std::string(param.name) + " takes " + allowedValues(param) + ", not " +
                      std::to_string(value));
    }
    instance->params[index] = value;
    return succeed(instance);
  });
}

VxfxStatus vxfx_set_param(VxfxInstance* instance, const char* name, const char* value) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  return guarded(instance, [&] {
    int index = 0;
    if (VxfxStatus status = checkParam(instance, name, &index)) return status;
    const VxfxParamInfo& param = instance->op->info.params[index];
    if (param.kind == VXFX_PARAM_MAP) {
      if (!value || !*value) {
        return fail(instance, VXFX_ERROR_VALUE,
                    std::string(param.name) + " takes " + allowedValues(param) + ", not ''");
      }
      vxmap::GreyMap map;
      std::string error;
      if (!vxmap::readGreyMap(value, &map, &error)) {
        return fail(instance, VXFX_ERROR_VALUE, param.name + std::string(": ") + error);
      }
      return keepMap(instance, index, std::move(map));
    }
    long number = 0;
    if (!value || !parseValue(param, value, &number) || number < INT_MIN || number > INT_MAX) {
      return fail(instance, VXFX_ERROR_VALUE,
                  std::string(param.name) + " takes " + allowedValues(param) + ", not '" +
                      (value ? value : "") + "'");
    }
    return vxfx_set_param_int(instance, name, static_cast<int>(number));
  });
}

VxfxStatus vxfx_set_param_map(VxfxInstance* instance, const char* name, const void* bytes,
                              size_t size, const char* label) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  return guarded(instance, [&] {
    int index = 0;
    if (VxfxStatus status = checkParam(instance, name, &index)) return status;
    const VxfxParamInfo& param = instance->op->info.params[index];
    if (param.kind != VXFX_PARAM_MAP) return refuseNonMap(instance, param);
    vxmap::GreyMap map;
    std::string error;
    if (!vxmap::decodeGreyMap(static_cast<const uint8_t*>(bytes), bytes ? size : 0, &map, &error)) {
      return fail(instance, VXFX_ERROR_VALUE,
                  param.name + std::string(": ") +
                      (label ? "'" + std::string(label) + "' (in memory)" : "the map in memory") +
                      ": " + error);
    }
    return keepMap(instance, index, std::move(map));
  });
}

VxfxStatus vxfx_get_param(const VxfxInstance* instance, const char* name, int* value) {
  if (!instance || !name || !value) return VXFX_ERROR_ARGUMENT;
  const int index = paramIndex(instance->op->info, name);
  if (index < 0) return VXFX_ERROR_UNKNOWN;
  const bool map = instance->op->info.params[index].kind == VXFX_PARAM_MAP;
  *value = map ? instance->params[index] != 0 : instance->params[index];
  return VXFX_OK;
}

VxfxStatus vxfx_set_seed(VxfxInstance* instance, unsigned seed) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  instance->seed = seed;
  return succeed(instance);
}

VxfxStatus vxfx_begin(VxfxInstance* instance) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  beginUse(instance);
  return succeed(instance);
}

VxfxStatus vxfx_seek(VxfxInstance* instance, int fieldIndex) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  if (fieldIndex < 0) {
    return fail(instance, VXFX_ERROR_ARGUMENT,
                "field " + std::to_string(fieldIndex) + " lies before the use");
  }
  if (!instance->inUse) beginUse(instance);
  const int draws = instance->op->module->description->drawsPerField;
  if (draws > 0 && instance->randomFields != fieldIndex) {
    if (instance->randomFields < 0 || instance->randomFields > fieldIndex) {
      seedEffectRandom(&instance->random, instance->seed);
      instance->randomFields = 0;
    }
    const int64_t skipped = (fieldIndex - instance->randomFields) * draws;
    for (int64_t i = 0; i < skipped; ++i) effectRand(&instance->random);
    instance->randomFields = fieldIndex;
  }
  return succeed(instance);
}

VxfxStatus vxfx_end(VxfxInstance* instance) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  endUse(instance);
  return succeed(instance);
}

VxfxStatus vxfx_render(VxfxInstance* instance, int fieldIndex, int lastField,
                       const VxfxPicture* input0, const VxfxPicture* input1,
                       const VxfxPicture* output, const VxfxArea* area) {
  if (!instance) return VXFX_ERROR_ARGUMENT;
  // The running render owns the instance's message too: this one leaves it.
  if (instance->rendering.exchange(true)) return VXFX_ERROR_ARGUMENT;
  struct Done {
    std::atomic<bool>& flag;
    ~Done() { flag = false; }
  } done{instance->rendering};
  return guarded(instance, [&] {
    const bool transition = !instance->op->module->description->singleInput;
    const RenderPictures pictures = {input0, transition ? input1 : nullptr, output};
    if (VxfxStatus status = checkPictures(instance, pictures, transition)) return status;
    const VxfxArea whole = {0, 0, input0->width, input0->height};
    const VxfxArea& used = area ? *area : whole;
    if (!areaInside(used, input0->width, input0->height)) {
      return fail(instance, VXFX_ERROR_ARGUMENT, "the area lies outside the picture");
    }
    if (fieldIndex < 0 || fieldIndex > (lastField < 1 ? 1 : lastField)) {
      return fail(
          instance, VXFX_ERROR_ARGUMENT,
          "field " + std::to_string(fieldIndex) + " lies outside 0.." + std::to_string(lastField));
    }
    if (int missing = missingMap(instance); missing >= 0) {
      return fail(instance, VXFX_ERROR_ARGUMENT,
                  std::string(instance->op->info.name) + " has no map yet: set its parameter '" +
                      instance->op->info.params[missing].name + "' to a PGM or PNG file");
    }
    if (!instance->inUse) beginUse(instance);
    return renderField(instance, fieldIndex, lastField, pictures, used);
  });
}

const char* vxfx_error(const VxfxInstance* instance) {
  return instance ? instance->error.c_str() : "no instance";
}

}  // extern "C"
