// tx_falldown: input 0 swings down from one top corner and drops away,
// uncovering input 1.
#ifndef VX_MODULES_TX_FALLDOWN_DESCRIPTION_H
#define VX_MODULES_TX_FALLDOWN_DESCRIPTION_H

#include "operator/description.h"

namespace tx_falldown {

// Picture codes of the two choices: hinged top-left, hinged top-right.
inline constexpr ChoiceDescription hinges[] = {{"left", "Left", 8}, {"right", "Right", 2}};
inline constexpr ParamDescription params[] = {choiceParam(
    "hinge", "Hinge", "side on which input 0 swings down", /*nameId=*/191, /*style=*/1, hinges)};

inline constexpr OperatorDescription description = {
    "tx_falldown",
    "Fall down",
    "input 0 swings down on a hinge and drops away",
    /*singleInput=*/0,
    params,
    sizeof params / sizeof params[0],
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: falldown.cpp,v 1.6 2026/11/30 11:05:37 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_falldown

#endif  // VX_MODULES_TX_FALLDOWN_DESCRIPTION_H
