// What an operator is, written once beside its module: its name, title and summary,
// whether it is an effect on input 0 alone, its parameters in words with the
// contract's codes, and the random numbers it draws. The plug-in's tag list
// and descriptors, the library's operator info, vxhost's words and help and
// the integrations' lists are all made from it.
//
// A module folder's description.h defines, in a namespace named after the
// folder, `inline constexpr OperatorDescription description`, and checks it
// with `static_assert(descriptionIsValid(description))`, so a mismatch fails
// the build. Its main.cpp says how it renders (operator/driver.h).
#ifndef VX_OPERATOR_DESCRIPTION_H
#define VX_OPERATOR_DESCRIPTION_H

#include <stdint.h>

#include "operator/operator.h"

enum {
  DESCRIPTION_MAX_PARAMS = 4,  // the contract's PARAM1..PARAM4 tags
  DESCRIPTION_MAX_CHOICES = 8,
};

// A parameter whose value is a greyscale map read from a file (or given as
// bytes): a kind of the descriptions only, beside the contract's
// PARAM_CHOICE and PARAM_RANGE. The contract's descriptors cannot carry a
// file, so an operator with such a parameter has no plug-in
// (descriptionFitsContract); the library, vxhost and the integrations take
// it. Its files: binary PGM or 8-bit greyscale PNG.
enum { PARAM_MAP = 0x100 };
#define DESCRIPTION_MAP_FILE_TYPES ".pgm .png"

// One entry of a choice parameter: its word, its title in menus and the code
// the contract carries for it (never 0, which ends the contract's list).
struct ChoiceDescription {
  const char* word;   // e.g. "bottom-left"
  const char* title;  // e.g. "Bottom left"
  int32_t code;
};

struct ParamDescription {
  const char* word;                  // the name hosts use, e.g. "block-size"
  const char* title;                 // its label in menus, e.g. "Block size"
  const char* meaning;               // one line for help and info
  uint16_t kind;                     // PARAM_CHOICE, PARAM_RANGE or PARAM_MAP
  uint16_t nameId;                   // the contract's text identifier of the name; map: 0
  int32_t style;                     // choice: 1 picture codes, 0 text identifiers; range: 4
  int32_t infoId;                    // range: the contract's text identifier of its info
  int32_t minimum;                   // choice: 0
  int32_t maximum;                   // choice: choiceCount - 1
  int32_t defaultValue;              // choice: the position of the entry chosen at first
  const ChoiceDescription* choices;  // choice only
  int32_t choiceCount;
};

struct OperatorDescription {
  const char* name;     // "tx_..." for a transition, "fx_..." for an effect
  const char* title;    // its name in menus, e.g. "Across"
  const char* summary;  // one line
  int32_t singleInput;  // 1: an effect on input 0 alone; 0: a transition
  const ParamDescription* params;
  int32_t paramCount;
  // Random numbers drawn in every field whatever the pictures and parameters;
  // a mask drawn once on the first field of a use is not counted here.
  int32_t drawsPerField;
  int32_t drawsRandom;  // 1 when the seed matters at all
  const char* ident;    // the contract's identification string
};

// A choice parameter of the entries in `choices`.
template <int32_t N>
constexpr ParamDescription choiceParam(const char* word, const char* title, const char* meaning,
                                       uint16_t nameId, int32_t style,
                                       const ChoiceDescription (&choices)[N],
                                       int32_t defaultPosition = 0) {
  return {word, title, meaning, PARAM_CHOICE,    nameId,  style,
          0,    0,     N - 1,   defaultPosition, choices, N};
}

// A range parameter of whole numbers minimum..maximum.
constexpr ParamDescription rangeParam(const char* word, const char* title, const char* meaning,
                                      uint16_t nameId, int32_t infoId, int32_t minimum,
                                      int32_t maximum, int32_t defaultValue) {
  return {word,   title,   meaning, PARAM_RANGE,  nameId,  4,
          infoId, minimum, maximum, defaultValue, nullptr, 0};
}

// A map parameter: a greyscale picture from a file, no contract identifiers.
constexpr ParamDescription mapParam(const char* word, const char* title, const char* meaning) {
  return {word, title, meaning, PARAM_MAP, 0, 0, 0, 0, 0, 0, nullptr, 0};
}

constexpr bool descriptionTextEqual(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// No test of a pointer against null here: where the compiler may not assume
// that an object's address is not null (sanitizer builds), such a test is no
// constant. A null pointer still stops the build, as no constant either.
constexpr bool descriptionHasText(const char* text) { return *text != 0; }

// Editors keep a choice's words and titles in lists separated by ',' or ';'.
constexpr bool descriptionIsListItem(const char* text) {
  if (!descriptionHasText(text)) return false;
  for (; *text; ++text) {
    if (*text == ',' || *text == ';') return false;
  }
  return true;
}

// The position of the parameter called `word`, or -1.
constexpr int32_t paramIndex(const OperatorDescription& description, const char* word) {
  for (int32_t i = 0; i < description.paramCount; ++i) {
    if (descriptionTextEqual(description.params[i].word, word)) return i;
  }
  return -1;
}

// Called only where a word names no parameter: not a constant expression, so
// the build stops at the render entry that asked for it.
inline void noParameterOfThatWord() {}

// The slot of the parameter called `word` in a render's values, found when
// the module is compiled.
consteval int32_t paramSlot(const OperatorDescription& description, const char* word) {
  const int32_t index = paramIndex(description, word);
  if (index < 0) noParameterOfThatWord();
  return index;
}

constexpr bool choicesAreValid(const ParamDescription& param) {
  if (param.choiceCount < 1 || param.choiceCount > DESCRIPTION_MAX_CHOICES) return false;
  if (param.minimum != 0 || param.maximum != param.choiceCount - 1) return false;
  for (int32_t i = 0; i < param.choiceCount; ++i) {
    const ChoiceDescription& choice = param.choices[i];
    if (!descriptionIsListItem(choice.word) || !descriptionIsListItem(choice.title) ||
        choice.code == 0)
      return false;
    for (int32_t j = 0; j < i; ++j) {
      if (descriptionTextEqual(choice.word, param.choices[j].word) ||
          descriptionTextEqual(choice.title, param.choices[j].title))
        return false;
    }
  }
  return true;
}

constexpr bool paramIsValid(const ParamDescription& param) {
  if (!descriptionHasText(param.word) || !descriptionHasText(param.title) ||
      !descriptionHasText(param.meaning))
    return false;
  if (param.kind == PARAM_CHOICE && !choicesAreValid(param)) return false;
  if (param.kind == PARAM_RANGE && (param.choiceCount != 0 || param.style != 4)) return false;
  if (param.kind == PARAM_MAP && (param.choiceCount != 0 || param.nameId != 0 || param.maximum))
    return false;
  if (param.kind != PARAM_CHOICE && param.kind != PARAM_RANGE && param.kind != PARAM_MAP)
    return false;
  return param.minimum <= param.defaultValue && param.defaultValue <= param.maximum;
}

// Whether a description is whole: a name with the prefix of its kind, a
// title, a summary, at most four parameters with distinct words, each with a
// title, a meaning and its default inside its range, and every choice a word
// and a title distinct from its siblings' (neither holding ',' or ';') and a
// code other than 0; draws only where the seed matters.
constexpr bool descriptionIsValid(const OperatorDescription& description) {
  const char* prefix = description.singleInput ? "fx_" : "tx_";
  for (int32_t i = 0; i < 3; ++i) {
    if (description.name[i] != prefix[i]) return false;
  }
  if (!descriptionHasText(description.name + 3) || !descriptionHasText(description.title) ||
      !descriptionHasText(description.summary) || !descriptionHasText(description.ident))
    return false;
  if (description.paramCount < 0 || description.paramCount > DESCRIPTION_MAX_PARAMS) return false;
  for (int32_t i = 0; i < description.paramCount; ++i) {
    if (!paramIsValid(description.params[i])) return false;
    if (paramIndex(description, description.params[i].word) != i) return false;
  }
  return description.drawsPerField >= 0 &&
         (description.drawsPerField == 0 || description.drawsRandom);
}

// Whether the plug-in contract can carry every parameter: an operator with a
// map parameter builds no plug-in.
constexpr bool descriptionFitsContract(const OperatorDescription& description) {
  for (int32_t i = 0; i < description.paramCount; ++i) {
    if (description.params[i].kind == PARAM_MAP) return false;
  }
  return true;
}

#endif  // VX_OPERATOR_DESCRIPTION_H
