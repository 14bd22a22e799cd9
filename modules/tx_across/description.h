// tx_across: the across transition, the two pictures squeezed into opposite
// corners of the area around a split point on a diagonal.
#ifndef VX_MODULES_TX_ACROSS_DESCRIPTION_H
#define VX_MODULES_TX_ACROSS_DESCRIPTION_H

#include "operator/description.h"

namespace tx_across {

inline constexpr ChoiceDescription corners[] = {{"bottom-left", "Bottom left", 2},
                                                {"top-left", "Top left", 4},
                                                {"top-right", "Top right", 6},
                                                {"bottom-right", "Bottom right", 8}};
inline constexpr ParamDescription params[] = {choiceParam(
    "direction", "Corner", "corner input 1 grows out of (input 0 shrinks into the opposite one)",
    /*nameId=*/171, /*style=*/1, corners)};

inline constexpr OperatorDescription description = {
    "tx_across",
    "Across",
    "the split point of both pictures travels along a diagonal",
    /*singleInput=*/0,
    params,
    sizeof params / sizeof params[0],
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: across.cpp,v 1.3 2026/11/30 10:12:44 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_across

#endif  // VX_MODULES_TX_ACROSS_DESCRIPTION_H
