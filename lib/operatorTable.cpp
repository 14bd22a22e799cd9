/*
 * Builds, once, the table that pairs each operator's public VxfxOperatorInfo with the ModuleSpec
 * that renders it. The VX_FOR_EACH_OPERATOR X-macro declares an extern moduleSpec in each
 * operator's namespace and gathers their addresses into kModules, in list order. Table's
 * constructor turns every OperatorDescription into parameter infos and menu titles, and keeps as
 * its own members the arrays those infos point into. table() holds the one Table as a
 * function-local static, so it is built on first use.
 */
#include "lib/operatorTable.h"

#include <array>
#include <vector>

#include "modules/operatorList.h"
#include "vxOperatorList.h"

// Declares name::moduleSpec for each operator, so that the list below can take its address.
#define VX_DECLARE_MODULE(name)       \
  namespace name {                    \
  extern const ModuleSpec moduleSpec; \
  }
VX_FOR_EACH_OPERATOR(VX_DECLARE_MODULE)
#undef VX_DECLARE_MODULE

namespace {

#define VX_MODULE_OF(name) &name::moduleSpec,
constexpr std::array kModules = {VX_FOR_EACH_OPERATOR(VX_MODULE_OF)};
#undef VX_MODULE_OF
// The table's length is the length of the macro list, and Table reads descriptions by the same
// positions.
constexpr size_t kCount = kModules.size();

// The public description of one parameter; choice words by position.
VxfxParamInfo describeParam(const ParamDescription& param, std::vector<const char*>* words) {
  VxfxParamInfo info{};
  info.name = param.word;
  info.meaning = param.meaning;
  // Any kind that is neither a range nor a map becomes a choice.
  info.kind = param.kind == PARAM_RANGE ? VXFX_PARAM_RANGE
              : param.kind == PARAM_MAP ? VXFX_PARAM_MAP
                                        : VXFX_PARAM_CHOICE;
  info.fileTypes = param.kind == PARAM_MAP ? DESCRIPTION_MAP_FILE_TYPES : nullptr;
  info.minimum = param.minimum;
  info.maximum = param.maximum;
  info.defaultValue = param.defaultValue;
  info.choiceCount = param.choiceCount;
  // The words go into a vector the table owns, because info is copied into another vector and its
  // choices pointer is set afterwards.
  for (int32_t i = 0; i < param.choiceCount; ++i) words->push_back(param.choices[i].word);
  return info;
}

const ModuleSpec* moduleOf(const OperatorDescription* description) {
  for (const ModuleSpec* module : kModules) {
    if (module->description == description) return module;
  }
  return nullptr;
}

// What menus show of one parameter; choice titles by position.
VxfxParamTitles titleParam(const ParamDescription& param, std::vector<const char*>* titles) {
  for (int32_t i = 0; i < param.choiceCount; ++i) titles->push_back(param.choices[i].title);
  // Gives null rather than a pointer into an empty vector when the parameter has no choices.
  return {param.title, titles->empty() ? nullptr : titles->data()};
}

using PerParam = std::array<std::vector<const char*>, DRIVER_MAX_PARAMS>;

struct Table {
  std::array<LibraryOperator, kCount> operators{};
  std::array<std::vector<VxfxParamInfo>, kCount> params;
  std::array<std::vector<VxfxParamTitles>, kCount> paramTitles;
  std::array<PerParam, kCount> choiceWords;
  std::array<PerParam, kCount> choiceTitles;

  // The infos hold raw pointers into params, paramTitles and the choice vectors; the Table is
  // const once built, so no vector is resized again and the pointers stay valid.
  Table() {
    int count = 0;
    const OperatorDescription* const* descriptions = operatorDescriptions(&count);
    for (size_t i = 0; i < kCount; ++i) {
      const OperatorDescription& description = *descriptions[i];
      // paramCount must not exceed DRIVER_MAX_PARAMS, the length of each PerParam array.
      for (int32_t p = 0; p < description.paramCount; ++p) {
        params[i].push_back(describeParam(description.params[p], &choiceWords[i][p]));
        // For parameters without choice words, choices stays null as info{} left it.
        if (!choiceWords[i][p].empty()) params[i].back().choices = choiceWords[i][p].data();
        paramTitles[i].push_back(titleParam(description.params[p], &choiceTitles[i][p]));
      }
      VxfxOperatorInfo& info = operators[i].info;
      info.name = description.name;
      info.kind = description.singleInput ? VXFX_EFFECT : VXFX_TRANSITION;
      info.inputs = description.singleInput ? 1 : 2;
      info.summary = description.summary;
      info.paramCount = static_cast<int>(params[i].size());
      info.params = params[i].data();
      info.title = description.title;
      info.paramTitles = paramTitles[i].data();
      info.drawsRandom = description.drawsRandom;
      // moduleOf matches by description pointer, so the description must be one that a module in
      // kModules refers to.
      operators[i].module = moduleOf(&description);
    }
  }
};

const Table& table() {
  // A function-local static: C++ builds it on the first call, and only once even if several
  // threads call at the same time.
  static const Table built;
  return built;
}

}  // namespace

const LibraryOperator* libraryOperators(int* count) {
  *count = static_cast<int>(kCount);
  return table().operators.data();
}

const LibraryOperator* findLibraryOperator(const char* name) {
  // findOperatorDescription does the name lookup; the entry is then found by its module's
  // description, and an unknown name yields null.
  const OperatorDescription* description = findOperatorDescription(name);
  for (const LibraryOperator& op : table().operators) {
    if (description && op.module->description == description) return &op;
  }
  return nullptr;
}
