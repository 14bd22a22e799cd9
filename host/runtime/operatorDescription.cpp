/*
 * Reads an operator's tag list into a TagListDescription, checking each pointer against the
 * image's blocks before reading through it. describeOperator walks the tags up to the end tag, and
 * readParam with checkedDescriptor validates each parameter descriptor. For plug-ins, each
 * ParamInfo keeps a pointer to its descriptor, which value and setParamValue read and write
 * directly, so the image's own memory holds the live setting.
 */
#include "host/runtime/operatorDescription.h"

#include <cerrno>
#include <cstdlib>

#include "modules/operatorList.h"

namespace vxhost {
namespace {

// Bounds that keep a reader of a broken list from running through memory.
constexpr size_t kMaxTags = 64;
constexpr size_t kMaxChoices = 64;
constexpr size_t kMaxIdent = 256;

// Copies at most kMaxIdent characters, so an identification string that blocksHoldText accepted
// still yields a bounded string.
std::string readIdent(const char* text) {
  std::string ident;
  for (size_t i = 0; i < kMaxIdent && text[i] != '\0'; ++i) ident += text[i];
  return ident;
}

// Returns false so that callers can write return fail(...); the comma form below turns the call
// into a null result.
bool fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

std::string paramLabel(int number) { return "parameter " + std::to_string(number); }

// The descriptor's header, then the whole record its kind says it is; the
// host writes the value field, so a bare image's descriptor must lie in its
// data block.
const ParamDescriptor* checkedDescriptor(int number, const void* address, const ImageBlocks* blocks,
                                         std::string* error) {
  const size_t align = alignof(ParamDescriptor);
  if (!address) return fail(error, paramLabel(number) + " has no descriptor"), nullptr;
  const auto* descriptor = static_cast<const ParamDescriptor*>(address);
  const std::string outside = paramLabel(number) + "'s descriptor lies outside the image's data";
  // The header is checked on its own first, because its kind decides how large the rest is; kind
  // is read only after this check passes.
  if (!dataBlockHolds(blocks, address, sizeof(ParamHeader), align))
    return fail(error, outside), nullptr;
  const uint16_t kind = descriptor->header.kind;
  // An unknown kind is checked at header size only; readParam then refuses it by kind.
  const size_t size = kind == PARAM_RANGE    ? sizeof(ParamRange)
                      : kind == PARAM_CHOICE ? sizeof(ParamChoice)
                                             : sizeof(ParamHeader);
  if (!dataBlockHolds(blocks, address, size, align)) return fail(error, outside), nullptr;
  return descriptor;
}

bool readChoices(int number, const int32_t* entry, const ImageBlocks* blocks, ParamInfo* param,
                 std::string* error) {
  // Each entry is bounds-checked before it is read, and a zero ends the list. With kMaxChoices at
  // 64, entries 0 to 63 may be codes, and a non-zero entry at index 64 fails.
  for (size_t i = 0; entry; ++i) {
    if (!blocksHold(blocks, entry + i))
      return fail(error, paramLabel(number) + "'s choices lie outside the image");
    if (entry[i] == 0) break;
    if (i == kMaxChoices) return fail(error, paramLabel(number) + " has no end to its choices");
    param->choices.push_back(entry[i]);
  }
  if (param->choices.empty()) return fail(error, paramLabel(number) + " has no choices");
  return true;
}

// Words are borrowed only when the described codes match the plug-in's codes in count and order,
// so index i names choice i.
bool describedChoices(const ParamDescription& described, const std::vector<int32_t>& codes) {
  if (static_cast<size_t>(described.choiceCount) != codes.size()) return false;
  for (int32_t i = 0; i < described.choiceCount; ++i) {
    if (described.choices[i].code != codes[static_cast<size_t>(i)]) return false;
  }
  return true;
}

bool readParam(int number, const void* address, const ImageBlocks* blocks, ParamInfo* param,
               std::string* error) {
  const ParamDescriptor* descriptor = checkedDescriptor(number, address, blocks, error);
  if (!descriptor) return false;
  param->number = number;
  param->descriptor = const_cast<ParamDescriptor*>(descriptor);
  param->kind = descriptor->header.kind;
  param->nameId = descriptor->header.nameId;
  param->style = descriptor->header.style;
  if (param->kind == PARAM_RANGE) {
    param->infoId = descriptor->range.infoId;
    param->minimum = descriptor->range.minimum;
    param->maximum = descriptor->range.maximum;
  } else if (param->kind == PARAM_CHOICE) {
    if (!readChoices(number, descriptor->choice.choices, blocks, param, error)) return false;
    param->minimum = 0;
    // A choice's value is its index: three choices give the range 0 to 2.
    param->maximum = static_cast<int32_t>(param->choices.size()) - 1;
  } else {
    return fail(error, paramLabel(number) + " has unknown kind " + std::to_string(param->kind));
  }
  // Words from the description of the operator whose parameter this is,
  // where the plug-in's choices are the ones described.
  const ParamDescription* described = findParamDescription(param->nameId);
  // Without a description for the nameId, the name is "param" plus the tag's number, which
  // findParam still matches.
  param->name = described ? described->word : "param" + std::to_string(number);
  if (described) param->meaning = described->meaning;
  if (param->isChoice() && described && describedChoices(*described, param->choices)) {
    for (int32_t i = 0; i < described->choiceCount; ++i)
      param->choiceWords.emplace_back(described->choices[i].word);
  }
  return true;
}

// Digits with an optional minus and nothing around them (strtol alone
// takes leading spaces and a plus but no trailing space).
bool parseInt(const std::string& text, int32_t* value) {
  // The first character is checked directly, so leading spaces and '+' are refused. A lone '-'
  // fails because strtol leaves end on it.
  if (text.empty() || (text[0] != '-' && (text[0] < '0' || text[0] > '9'))) return false;
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  // errno catches overflow of long. The explicit bounds catch values that fit a 64-bit long but
  // not int32_t, such as 3000000000.
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

}  // namespace

int32_t ParamInfo::value() const {
  // Plug-in parameters read the live value from their descriptor in the image; library parameters
  // have no descriptor and use current.
  if (!descriptor) return current;
  return isChoice() ? descriptor->choice.value : descriptor->range.value;
}

std::string ParamInfo::valueText(int32_t v) const {
  if (isMap()) return mapPath.empty() ? "(no map)" : mapPath;
  // A choice index that has a word shows the word; anything else, including an out-of-range index,
  // shows the number.
  if (isChoice() && v >= 0 && static_cast<size_t>(v) < choiceWords.size()) {
    return choiceWords[static_cast<size_t>(v)];
  }
  return std::to_string(v);
}

bool describeOperator(const OperatorTag* list, TagListDescription* out, std::string* error,
                      const ImageBlocks* blocks) {
  *out = TagListDescription();
  if (!list) return fail(error, "the operator gave no tag list");
  int nextParam = 1;
  for (size_t i = 0;; ++i) {
    // Each tag is checked before its fields are read. The end tag is tested before the count
    // limit, so 64 tags followed by the end tag pass, while a 65th non-end tag fails.
    if (!blocksHold(blocks, list + i)) return fail(error, "the tag list lies outside the image");
    const OperatorTag& tag = list[i];
    if (tag.tag == OP_TAG_END) break;
    if (i == kMaxTags) {
      return fail(error, "the tag list has no end within " + std::to_string(kMaxTags) + " tags");
    }
    out->tags.push_back(tag);
    if (tag.tag == OP_TAG_SINGLE_INPUT) {
      out->singleInput = tag.value.number == 1;
    } else if (tag.tag == OP_TAG_ACTION) {
      // A null action passes here and is refused after the loop, the same as a missing action tag.
      if (tag.value.pointer && !textBlockHoldsCode(blocks, tag.value.pointer))
        return fail(error, "the action function lies outside the image's code");
      out->action = tag.value.action;
    } else if (tag.tag == OP_TAG_IDENT) {
      const char* ident = static_cast<const char*>(tag.value.pointer);
      if (ident && !blocksHoldText(blocks, ident))
        return fail(error, "the identification string does not end inside the image");
      out->ident = ident ? readIdent(ident) : "";
    } else if (tag.tag >= OP_TAG_PARAM1 && tag.tag <= OP_TAG_PARAM4) {
      int number = static_cast<int>(tag.tag - OP_TAG_PARAM1) + 1;
      // Parameter tags must come as 1, 2, 3, 4 without gaps; a list starting at PARAM2 fails at
      // parameter 2.
      if (number != nextParam++)
        return fail(error, "parameter tags out of order at parameter " + std::to_string(number));
      ParamInfo param;
      if (!readParam(number, tag.value.pointer, blocks, &param, error)) return false;
      out->params.push_back(param);
    }
  }
  if (!out->action) return fail(error, "the tag list names no action function");
  return true;
}

const ParamInfo* findParam(const TagListDescription& description, const std::string& key) {
  for (const ParamInfo& param : description.params) {
    if (param.name == key || std::to_string(param.number) == key) return &param;
  }
  return nullptr;
}

bool parseParamValue(const ParamInfo& param, const std::string& text, int32_t* value,
                     std::string* error) {
  // Choice words are tried before numbers. With the words off and on, "on" gives 1, "1" also gives
  // 1, and "2" is out of range with "off, on (or 0 to 1)" expected.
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
  // The parameter must have been read from a tag list, because the value is written straight into
  // its descriptor in the image.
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
