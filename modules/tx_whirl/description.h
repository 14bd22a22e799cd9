// tx_whirl: four quarters spiral in (input 1 over input 0) or out
// (input 0 off input 1).
#ifndef VX_MODULES_TX_WHIRL_DESCRIPTION_H
#define VX_MODULES_TX_WHIRL_DESCRIPTION_H

#include "operator/description.h"

namespace tx_whirl {

// Text identifiers of the two choices: whirl in, whirl out.
inline constexpr ChoiceDescription directions[] = {{"in", "Whirl in", 222},
                                                   {"out", "Whirl out", 223}};
inline constexpr ParamDescription params[] = {choiceParam(
    "direction", "Direction", "input 1 whirls in, or input 0 whirls out", /*nameId=*/221,
    /*style=*/0, directions)};

inline constexpr OperatorDescription description = {
    "tx_whirl",
    "Whirl",
    "the quarters of a picture whirl in or out",
    /*singleInput=*/0,
    params,
    sizeof params / sizeof params[0],
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: whirl.cpp,v 1.3 2026/11/30 11:21:02 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_whirl

#endif  // VX_MODULES_TX_WHIRL_DESCRIPTION_H
