// An operator's tag list read into a description, and the parameter
// settings a host writes into the module's descriptors.
#ifndef VX_HOST_RUNTIME_OPERATORDESCRIPTION_H
#define VX_HOST_RUNTIME_OPERATORDESCRIPTION_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/runtime/imageBlocks.h"
#include "operator/description.h"
#include "operator/operator.h"

namespace vxhost {

struct ParamInfo {
  int number = 0;  // 1..4, from OP_TAG_PARAM1..4
  uint16_t kind = 0;
  uint16_t nameId = 0;
  int32_t style = 0;
  int32_t infoId = 0;                     // range only
  int32_t minimum = 0;                    // range: descriptor's; choice: 0
  int32_t maximum = 0;                    // range: descriptor's; choice: entries - 1
  std::vector<int32_t> choices;           // choice entry codes, without the ending 0
  std::string name;                       // in words, or "param<number>" when unknown
  std::string meaning;                    // one line, or "" when unknown
  std::vector<std::string> choiceWords;   // by position (choice only)
  ParamDescriptor* descriptor = nullptr;  // the module's own, for its `value`
  int32_t current = 0;                    // the value, where there is no descriptor
  std::string mapPath;                    // a map parameter's file, "" until one is set

  bool isChoice() const { return kind == PARAM_CHOICE; }
  bool isMap() const { return kind == PARAM_MAP; }
  int32_t value() const;
  // "16", or "left" for a choice with words.
  std::string valueText(int32_t value) const;
};

struct TagListDescription {
  bool singleInput = false;
  std::vector<ParamInfo> params;  // in tag order
  std::string ident;
  OperatorActionFn action = nullptr;
  std::vector<OperatorTag> tags;  // the list as read, without the ending 0
};

// Reads a tag list up to its first 0 tag word (never past it). False with a
// one-line reason when the list has no action, an unknown parameter kind,
// parameter tags out of order, or no end within a sane number of tags; and,
// for a bare image (`blocks` not null), when the list, a descriptor, a choice
// list or the identification string lies outside the image's blocks (a
// descriptor outside its data block), or the action outside its text block.
bool describeOperator(const OperatorTag* list, TagListDescription* out, std::string* error,
                      const ImageBlocks* blocks = nullptr);

// Finds a parameter by name in words or by number "1".."4"; null if none.
const ParamInfo* findParam(const TagListDescription& description, const std::string& key);

// Parses a value for the parameter (a number, or a choice word) and checks it
// against the descriptor: range minimum..maximum, choice 0..entries - 1.
bool parseParamValue(const ParamInfo& param, const std::string& text, int32_t* value,
                     std::string* error);
// Writes a checked value into the module's descriptor.
bool setParamValue(const ParamInfo& param, int32_t value, std::string* error);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_OPERATORDESCRIPTION_H
