#include "lib/operatorTable.h"

#include <strings.h>

#include <array>
#include <string>
#include <vector>

#include "effects/pixels.h"
#include "host/runtime/paramNames.h"

extern "C" {
extern const ModuleSpec txRainModule, txSmokeModule, txKleckseModule, txPixelsModule,
    txAcrossModule, txStripinModule, txFalldownModule, txWhirlModule, fxEarthquakeModule,
    fxPoweroffModule;
}

namespace {

// tx_pixels' effect as its module calls it, input 0 taken where input 1 is not.
int32_t pixelsOverInput0(const RenderJob* job) {
  return pixelsRenderOverInput0(static_cast<PixelsState*>(job->state), job->random, 0,
                                job->lastField, job->fieldIndex, &job->view1, &job->view0,
                                &job->out, &job->area, job->params[0]);
}

struct Entry {
  const char* name;
  const ModuleSpec* module;
  int drawsPerField;
  int32_t (*renderOverInput0)(const RenderJob* job);
};

const Entry kEntries[] = {
    {"tx_rain", &txRainModule, 0, nullptr},
    {"tx_smoke", &txSmokeModule, 0, nullptr},
    {"tx_kleckse", &txKleckseModule, 0, nullptr},
    {"tx_pixels", &txPixelsModule, 0, pixelsOverInput0},
    {"tx_across", &txAcrossModule, 0, nullptr},
    {"tx_stripin", &txStripinModule, 0, nullptr},
    {"tx_falldown", &txFalldownModule, 0, nullptr},
    {"tx_whirl", &txWhirlModule, 0, nullptr},
    {"fx_earthquake", &fxEarthquakeModule, 3, nullptr},
    {"fx_poweroff", &fxPoweroffModule, 0, nullptr},
};
constexpr int kCount = sizeof kEntries / sizeof kEntries[0];

int choiceCount(const ParamChoice& choice) {
  int count = 0;
  while (choice.choices[count] != 0) ++count;
  return count;
}

// The public description of one descriptor: words from the shared table.
VxfxParamInfo describeParam(const ParamDescriptor* descriptor) {
  const vxhost::ParamText* text = vxhost::paramText(descriptor->header.nameId);
  VxfxParamInfo info{};
  info.name = text ? text->name : "";
  info.meaning = text ? text->meaning : "";
  if (descriptor->header.kind == PARAM_RANGE) {
    info.kind = VXFX_PARAM_RANGE;
    info.minimum = descriptor->range.minimum;
    info.maximum = descriptor->range.maximum;
    info.defaultValue = descriptor->range.value;
  } else {
    info.kind = VXFX_PARAM_CHOICE;
    info.choiceCount = choiceCount(descriptor->choice);
    info.maximum = info.choiceCount - 1;
    info.defaultValue = descriptor->choice.value;
    info.choices = text ? text->choices.data() : nullptr;
  }
  return info;
}

struct Table {
  std::array<LibraryOperator, kCount> operators{};
  std::array<std::vector<VxfxParamInfo>, kCount> params;
  std::array<std::string, kCount> summaries;

  Table() {
    for (int i = 0; i < kCount; ++i) {
      const ModuleSpec* module = kEntries[i].module;
      for (const ParamDescriptor* d : module->params) {
        if (d) params[i].push_back(describeParam(d));
      }
      summaries[i] = vxhost::operatorSummary(kEntries[i].name);
      VxfxOperatorInfo& info = operators[i].info;
      info.name = kEntries[i].name;
      info.kind = module->singleInput ? VXFX_EFFECT : VXFX_TRANSITION;
      info.inputs = module->singleInput ? 1 : 2;
      info.summary = summaries[i].c_str();
      info.paramCount = static_cast<int>(params[i].size());
      info.params = params[i].data();
      operators[i].module = module;
      operators[i].drawsPerField = kEntries[i].drawsPerField;
      operators[i].renderOverInput0 = kEntries[i].renderOverInput0;
    }
  }
};

const Table& table() {
  static const Table built;
  return built;
}

}  // namespace

const LibraryOperator* libraryOperators(int* count) {
  *count = kCount;
  return table().operators.data();
}

const LibraryOperator* findLibraryOperator(const char* name) {
  if (!name) return nullptr;
  for (const LibraryOperator& op : table().operators) {
    if (strcasecmp(op.info.name, name) == 0) return &op;
  }
  return nullptr;
}
