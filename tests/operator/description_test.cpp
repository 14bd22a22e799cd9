// The checks every operator's description passes when its module is
// compiled: each fault a description can have is caught, and a whole one
// passes.
#include "operator/description.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// kSides is a well-formed choice list. Each list after it changes one thing in its second entry,
// except kNine, which is long.
constexpr ChoiceDescription kSides[] = {{"left", "Left", 8}, {"right", "Right", 2}};
// A choice code of 0 must be rejected.
constexpr ChoiceDescription kZeroCode[] = {{"left", "Left", 8}, {"right", "Right", 0}};
// Duplicate words and duplicate titles are caught separately, and so are an empty word and an
// empty title.
constexpr ChoiceDescription kSameWords[] = {{"left", "Left", 8}, {"left", "Right", 2}};
constexpr ChoiceDescription kSameTitles[] = {{"left", "Left", 8}, {"right", "Left", 2}};
constexpr ChoiceDescription kNoWord[] = {{"left", "Left", 8}, {"", "Right", 2}};
constexpr ChoiceDescription kNoTitle[] = {{"left", "Left", 8}, {"right", "", 2}};
// Editors keep the words and titles in lists separated by ';' and ','.
constexpr ChoiceDescription kWordWithSemicolon[] = {{"left", "Left", 8}, {"ri;ght", "Right", 2}};
constexpr ChoiceDescription kTitleWithComma[] = {{"left", "Left", 8}, {"right", "Right, up", 2}};
// Nine entries, which the check rejects as too many.
constexpr ChoiceDescription kNine[] = {{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3},
                                       {"d", "D", 4}, {"e", "E", 5}, {"f", "F", 6},
                                       {"g", "G", 7}, {"h", "H", 8}, {"i", "I", 9}};

// These are the two valid parameters the cases build on: a choice at position 1, and a range from
// 8 to 25 with default 16.
constexpr ParamDescription kSide = choiceParam("side", "Side", "where it starts", 191, 1, kSides);
constexpr ParamDescription kSize = rangeParam("size", "Size", "how large", 241, 242, 8, 25, 16);

// One row of the table: its name becomes the test name, and valid is what descriptionIsValid must
// return.
struct Case {
  const char* name;
  OperatorDescription description;
  bool valid;
};

// Every row built here is a two-input (singleInput 0) "tx_case" transition with no draws, so only
// its parameters differ.
OperatorDescription transition(const ParamDescription* params, int32_t count) {
  return {"tx_case", "Case", "a case", 0, params, count, 0, 0, "$Id$"};
}

class DescriptionCheck : public ::testing::TestWithParam<Case> {};

// The same check runs for every row of the Descriptions table below.
TEST_P(DescriptionCheck, PassesOnlyWholeDescriptions) {
  EXPECT_EQ(descriptionIsValid(GetParam().description), GetParam().valid);
}

constexpr ParamDescription kWhole[] = {kSide, kSize};
// Defaults 26 and 7 each lie one step outside 8..25, and they are rejected.
const ParamDescription kDefaultAbove[] = {
    rangeParam("size", "Size", "how large", 241, 242, 8, 25, 26)};
const ParamDescription kDefaultBelow[] = {
    rangeParam("size", "Size", "how large", 241, 242, 8, 25, 7)};
// Default position 2 with two entries is one past the last entry.
const ParamDescription kChoiceDefaultPast[] = {choiceParam("side", "Side", "m", 191, 1, kSides, 2)};
const ParamDescription kCodeZero[] = {choiceParam("side", "Side", "m", 191, 1, kZeroCode)};
const ParamDescription kChoiceWordsTwice[] = {choiceParam("side", "Side", "m", 191, 1, kSameWords)};
const ParamDescription kChoiceTitlesTwice[] = {
    choiceParam("side", "Side", "m", 191, 1, kSameTitles)};
const ParamDescription kChoiceWithoutTitle[] = {choiceParam("side", "Side", "m", 191, 1, kNoTitle)};
const ParamDescription kChoiceWordWithSemicolon[] = {
    choiceParam("side", "Side", "m", 191, 1, kWordWithSemicolon)};
const ParamDescription kChoiceTitleWithComma[] = {
    choiceParam("side", "Side", "m", 191, 1, kTitleWithComma)};
const ParamDescription kChoiceWithoutWord[] = {choiceParam("side", "Side", "m", 191, 1, kNoWord)};
const ParamDescription kTooManyChoices[] = {choiceParam("side", "Side", "m", 191, 1, kNine)};
// Two parameters may not share the word "side", even when their name ids differ.
const ParamDescription kParamWordTwice[] = {kSide,
                                            choiceParam("side", "Side", "again", 192, 1, kSides)};
const ParamDescription kNoMeaning[] = {rangeParam("size", "Size", "", 241, 242, 8, 25, 16)};
const ParamDescription kNoParamTitle[] = {rangeParam("size", "", "how large", 241, 242, 8, 25, 16)};
// Five parameters, which the check rejects.
const ParamDescription kFive[] = {
    kSize, rangeParam("b", "B", "m", 1, 2, 0, 1, 0), rangeParam("c", "C", "m", 1, 2, 0, 1, 0),
    rangeParam("d", "D", "m", 1, 2, 0, 1, 0), rangeParam("e", "E", "m", 1, 2, 0, 1, 0)};
// Choice words against codes: a list whose range says more entries than it has.
const ParamDescription kCountsDisagree[] = {
    {"side", "Side", "m", PARAM_CHOICE, 191, 1, 0, 0, 2, 0, kSides, 2}};

// A map parameter is valid in a description, but descriptionFitsContract refuses it.
constexpr ParamDescription kWithMap[] = {mapParam("map", "Map", "the order of the wipe"), kSize};
const ParamDescription kMapWithoutMeaning[] = {mapParam("map", "Map", "")};
// A map given a contract identifier or a range, as if it were carried.
const ParamDescription kMapWithNameId[] = {
    {"map", "Map", "m", PARAM_MAP, 191, 0, 0, 0, 0, 0, nullptr, 0}};
// A map with a range value set is rejected just like one with a name id.
const ParamDescription kMapWithRange[] = {
    {"map", "Map", "m", PARAM_MAP, 0, 0, 0, 0, 5, 0, nullptr, 0}};
// Kind 7 is none of the known kinds.
const ParamDescription kUnknownKind[] = {{"map", "Map", "m", 7, 0, 0, 0, 0, 0, 0, nullptr, 0}};

// The name prefix must agree with the input count: "tx_" with singleInput 0 and "fx_" with 1. A
// bare "tx_" is rejected.
OperatorDescription named(const char* name, int32_t singleInput) {
  return {name, "Case", "a case", singleInput, kWhole, 2, 0, 0, "$Id$"};
}

OperatorDescription untitled() { return {"tx_case", "", "a case", 0, kWhole, 2, 0, 0, "$Id$"}; }

// Single-input effect without parameters. Per-field draws need drawsRandom set, but drawsRandom
// alone passes.
OperatorDescription drawing(int32_t drawsPerField, int32_t drawsRandom) {
  return {"fx_case", "Case", "a case", 1, nullptr, 0, drawsPerField, drawsRandom, "$Id$"};
}

// The lambda names each instance after Case::name, so a failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, DescriptionCheck,
    ::testing::Values(Case{"Whole", transition(kWhole, 2), true},
                      Case{"NoParameters", transition(nullptr, 0), true},
                      Case{"RangeDefaultAbove", transition(kDefaultAbove, 1), false},
                      Case{"RangeDefaultBelow", transition(kDefaultBelow, 1), false},
                      Case{"ChoiceDefaultPastTheEntries", transition(kChoiceDefaultPast, 1), false},
                      Case{"ChoiceCodeZero", transition(kCodeZero, 1), false},
                      Case{"ChoiceWordTwice", transition(kChoiceWordsTwice, 1), false},
                      Case{"ChoiceTitleTwice", transition(kChoiceTitlesTwice, 1), false},
                      Case{"ChoiceWithoutWord", transition(kChoiceWithoutWord, 1), false},
                      Case{"ChoiceWithoutTitle", transition(kChoiceWithoutTitle, 1), false},
                      Case{"ChoiceWordWithSemicolon", transition(kChoiceWordWithSemicolon, 1),
                           false},
                      Case{"ChoiceTitleWithComma", transition(kChoiceTitleWithComma, 1), false},
                      Case{"NineChoices", transition(kTooManyChoices, 1), false},
                      Case{"ChoiceCountsDisagree", transition(kCountsDisagree, 1), false},
                      Case{"ParameterWordTwice", transition(kParamWordTwice, 2), false},
                      Case{"ParameterWithoutMeaning", transition(kNoMeaning, 1), false},
                      Case{"ParameterWithoutTitle", transition(kNoParamTitle, 1), false},
                      Case{"OperatorWithoutTitle", untitled(), false},
                      Case{"FiveParameters", transition(kFive, 5), false},
                      Case{"EffectNamedAsTransition", named("tx_case", 1), false},
                      Case{"TransitionNamedAsEffect", named("fx_case", 0), false},
                      Case{"NameIsOnlyAPrefix", named("tx_", 0), false},
                      Case{"DrawsWithoutSeed", drawing(3, 0), false},
                      Case{"DrawsWithSeed", drawing(3, 1), true},
                      Case{"SeedWithoutDraws", drawing(0, 1), true},
                      Case{"MapParameter", transition(kWithMap, 2), true},
                      Case{"MapWithoutMeaning", transition(kMapWithoutMeaning, 1), false},
                      Case{"MapWithNameId", transition(kMapWithNameId, 1), false},
                      Case{"MapWithRange", transition(kMapWithRange, 1), false},
                      Case{"UnknownKind", transition(kUnknownKind, 1), false}),
    [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

// Only the descriptions without a map parameter build a plug-in.
TEST(DescriptionFitsContract, AllButMapParameters) {
  // Only the map-carrying description fails the contract, even though it passes
  // descriptionIsValid.
  EXPECT_TRUE(descriptionFitsContract(transition(kWhole, 2)));
  EXPECT_TRUE(descriptionFitsContract(transition(nullptr, 0)));
  EXPECT_FALSE(descriptionFitsContract(transition(kWithMap, 2)));
}

// Words match whole: the prefix "sid" and the longer "sizes" both give -1.
TEST(ParamIndex, FindsParametersByWord) {
  const OperatorDescription description = transition(kWhole, 2);
  EXPECT_EQ(paramIndex(description, "side"), 0);
  EXPECT_EQ(paramIndex(description, "size"), 1);
  EXPECT_EQ(paramIndex(description, "sid"), -1);
  EXPECT_EQ(paramIndex(description, "sizes"), -1);
  // paramSlot is usable in a constant expression, so a word's slot can be resolved at compile
  // time; "size" is slot 1.
  static_assert(
      paramSlot(OperatorDescription{"tx_case", "Case", "a case", 0, kWhole, 2, 0, 0, "$Id$"},
                "size") == 1);
}

}  // namespace
