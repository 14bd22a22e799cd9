#include "host/runtime/operatorDescription.h"

#include <cerrno>
#include <cstdlib>

#include "host/runtime/paramNames.h"

namespace vxhost {
namespace {

// Bounds that keep a reader of a broken list from running through memory.
constexpr size_t kMaxTags = 64;
constexpr size_t kMaxChoices = 64;
constexpr size_t kMaxIdent = 256;

std::string readIdent(const char* text) {
  std::string ident;
  for (size_t i = 0; i < kMaxIdent && text[i] != '\0'; ++i) ident += text[i];
  return ident;
}

bool readParam(int number, const void* address, ParamInfo* param, std::string* error) {
  if (!address) {
    *error = "parameter " + std::to_string(number) + " has no descriptor";
    return false;
  }
  auto* descriptor = static_cast<ParamDescriptor*>(const_cast<void*>(address));
  param->number = number;
  param->descriptor = descriptor;
  param->kind = descriptor->header.kind;
  param->nameId = descriptor->header.nameId;
  param->style = descriptor->header.style;
  if (param->kind == PARAM_RANGE) {
    param->infoId = descriptor->range.infoId;
    param->minimum = descriptor->range.minimum;
    param->maximum = descriptor->range.maximum;
  } else if (param->kind == PARAM_CHOICE) {
    const int32_t* entry = descriptor->choice.choices;
    for (size_t i = 0; entry && entry[i] != 0; ++i) {
      if (i == kMaxChoices) {
        *error = "parameter " + std::to_string(number) + " has no end to its choices";
        return false;
      }
      param->choices.push_back(entry[i]);
    }
    if (param->choices.empty()) {
      *error = "parameter " + std::to_string(number) + " has no choices";
      return false;
    }
    param->minimum = 0;
    param->maximum = static_cast<int32_t>(param->choices.size()) - 1;
  } else {
    *error =
        "parameter " + std::to_string(number) + " has unknown kind " + std::to_string(param->kind);
    return false;
  }
  const ParamText* text = paramText(param->nameId);
  param->name = text ? text->name : "param" + std::to_string(number);
  if (text) param->meaning = text->meaning;
  if (param->isChoice() && text && text->choices.size() == param->choices.size()) {
    for (const char* word : text->choices) param->choiceWords.emplace_back(word);
  }
  return true;
}

bool parseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

}  // namespace

int32_t ParamInfo::value() const {
  if (!descriptor) return current;
  return isChoice() ? descriptor->choice.value : descriptor->range.value;
}

std::string ParamInfo::valueText(int32_t v) const {
  if (isChoice() && v >= 0 && static_cast<size_t>(v) < choiceWords.size()) {
    return choiceWords[static_cast<size_t>(v)];
  }
  return std::to_string(v);
}

bool describeOperator(const OperatorTag* list, OperatorDescription* out, std::string* error) {
  *out = OperatorDescription();
  if (!list) {
    *error = "the operator gave no tag list";
    return false;
  }
  int nextParam = 1;
  for (size_t i = 0; list[i].tag != OP_TAG_END; ++i) {
    if (i == kMaxTags) {
      *error = "the tag list has no end within " + std::to_string(kMaxTags) + " tags";
      return false;
    }
    const OperatorTag& tag = list[i];
    out->tags.push_back(tag);
    if (tag.tag == OP_TAG_SINGLE_INPUT) {
      out->singleInput = tag.value.number == 1;
    } else if (tag.tag == OP_TAG_ACTION) {
      out->action = tag.value.action;
    } else if (tag.tag == OP_TAG_IDENT) {
      out->ident = tag.value.pointer ? readIdent(static_cast<const char*>(tag.value.pointer)) : "";
    } else if (tag.tag >= OP_TAG_PARAM1 && tag.tag <= OP_TAG_PARAM4) {
      int number = static_cast<int>(tag.tag - OP_TAG_PARAM1) + 1;
      if (number != nextParam++) {
        *error = "parameter tags out of order at parameter " + std::to_string(number);
        return false;
      }
      ParamInfo param;
      if (!readParam(number, tag.value.pointer, &param, error)) return false;
      out->params.push_back(param);
    }
  }
  if (!out->action) {
    *error = "the tag list names no action function";
    return false;
  }
  return true;
}

const ParamInfo* findParam(const OperatorDescription& description, const std::string& key) {
  for (const ParamInfo& param : description.params) {
    if (param.name == key || std::to_string(param.number) == key) return &param;
  }
  return nullptr;
}

bool parseParamValue(const ParamInfo& param, const std::string& text, int32_t* value,
                     std::string* error) {
  for (size_t i = 0; i < param.choiceWords.size(); ++i) {
    if (param.choiceWords[i] == text) {
      *value = static_cast<int32_t>(i);
      return true;
    }
  }
  std::string allowed = std::to_string(param.minimum) + " to " + std::to_string(param.maximum);
  if (!param.choiceWords.empty()) {
    allowed.clear();
    for (const std::string& word : param.choiceWords)
      allowed += (allowed.empty() ? "" : ", ") + word;
    allowed += " (or 0 to " + std::to_string(param.maximum) + ")";
  }
  int32_t parsed = 0;
  if (!parseInt(text, &parsed)) {
    *error = "parameter " + param.name + ": '" + text + "' is not a value; expected " + allowed;
    return false;
  }
  if (parsed < param.minimum || parsed > param.maximum) {
    *error = "parameter " + param.name + ": " + text + " is out of range; expected " + allowed;
    return false;
  }
  *value = parsed;
  return true;
}

bool setParamValue(const ParamInfo& param, int32_t value, std::string* error) {
  if (value < param.minimum || value > param.maximum) {
    *error = "parameter " + param.name + ": " + std::to_string(value) + " is out of range " +
             std::to_string(param.minimum) + " to " + std::to_string(param.maximum);
    return false;
  }
  if (param.isChoice()) {
    param.descriptor->choice.value = value;
  } else {
    param.descriptor->range.value = value;
  }
  return true;
}

}  // namespace vxhost
