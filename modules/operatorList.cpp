/*
 * Gathers the description of each operator the build lists, checks at compile time that operator
 * names are distinct and that parameters sharing a name identifier share their words, titles and
 * choices, then serves the descriptions in one sorted order. The sorted copy is built once, on
 * first use, and every lookup walks it in that order.
 */
#include "modules/operatorList.h"

#include <string.h>
#include <strings.h>

#include <algorithm>
#include <array>

#include "vxOperatorList.h"

namespace {

#define VX_DESCRIPTION_OF(name) &name::description,
// VX_FOR_EACH_OPERATOR applies the macro once per operator, each use yielding a pointer and a
// comma.
constexpr std::array kFound = {VX_FOR_EACH_OPERATOR(VX_DESCRIPTION_OF)};
#undef VX_DESCRIPTION_OF

// Two operators with one name, or two parameters that share a contract name
// identifier but not their words and titles, would make a host's words
// ambiguous.
constexpr bool namesAreDistinct() {
  for (size_t i = 0; i < kFound.size(); ++i) {
    // Testing each unordered pair once (j < i) suffices.
    for (size_t j = 0; j < i; ++j) {
      if (descriptionTextEqual(kFound[i]->name, kFound[j]->name)) return false;
    }
  }
  return true;
}
static_assert(namesAreDistinct(), "two module folders describe operators of one name");

constexpr bool sameParamWords(const ParamDescription& a, const ParamDescription& b) {
  if (!descriptionTextEqual(a.word, b.word) || !descriptionTextEqual(a.title, b.title) ||
      a.choiceCount != b.choiceCount)
    return false;
  for (int32_t i = 0; i < a.choiceCount; ++i) {
    if (!descriptionTextEqual(a.choices[i].word, b.choices[i].word) ||
        !descriptionTextEqual(a.choices[i].title, b.choices[i].title))
      return false;
  }
  return true;
}

constexpr bool nameIdsAreUnambiguous() {
  for (const OperatorDescription* a : kFound) {
    // Every ordered pair is checked, including an operator against itself, so two parameters of
    // one operator sharing an identifier must also match.
    for (const OperatorDescription* b : kFound) {
      for (int32_t i = 0; i < a->paramCount; ++i) {
        for (int32_t j = 0; j < b->paramCount; ++j) {
          const ParamDescription& p = a->params[i];
          const ParamDescription& q = b->params[j];
          // Map parameters have no contract identifier.
          if (p.kind == PARAM_MAP || q.kind == PARAM_MAP) continue;
          if (p.nameId == q.nameId && !sameParamWords(p, q)) return false;
        }
      }
    }
  }
  return true;
}
static_assert(nameIdsAreUnambiguous(), "one parameter name identifier with two sets of words");

const std::array<const OperatorDescription*, kFound.size()>& listed() {
  // Sorted once, on a copy, since kFound is constexpr.
  static const auto sorted = [] {
    auto all = kFound;
    std::sort(all.begin(), all.end(),
              [](const OperatorDescription* a, const OperatorDescription* b) {
                return operatorListsBefore(*a, *b);
              });
    return all;
  }();
  return sorted;
}

}  // namespace

bool operatorListsBefore(const OperatorDescription& a, const OperatorDescription& b) {
  // Transitions (singleInput 0) come before effects, so tx_across precedes fx_earthquake although
  // "fx" sorts first by name.
  if (a.singleInput != b.singleInput) return a.singleInput < b.singleInput;
  return strcmp(a.name, b.name) < 0;
}

const OperatorDescription* const* operatorDescriptions(int* count) {
  *count = static_cast<int>(listed().size());
  return listed().data();
}

const OperatorDescription* findOperatorDescription(const char* name) {
  if (!name) return nullptr;
  for (const OperatorDescription* description : listed()) {
    // Case-insensitive, so "TX_Across" finds tx_across.
    if (strcasecmp(description->name, name) == 0) return description;
  }
  return nullptr;
}

const ParamDescription* findParamDescription(uint16_t nameId) {
  for (const OperatorDescription* description : listed()) {
    for (int32_t i = 0; i < description->paramCount; ++i) {
      const ParamDescription& param = description->params[i];
      // Map parameters are skipped, as they carry no identifier; any later match has the same
      // words, per the static_assert.
      if (param.kind != PARAM_MAP && param.nameId == nameId) return &param;
    }
  }
  return nullptr;
}
