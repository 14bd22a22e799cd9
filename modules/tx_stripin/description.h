// tx_stripin: the strip-in transition, seven bouncing strips of input 1,
// vertical or horizontal, zooming out over input 0.
#ifndef VX_MODULES_TX_STRIPIN_DESCRIPTION_H
#define VX_MODULES_TX_STRIPIN_DESCRIPTION_H

#include "operator/description.h"

namespace tx_stripin {

inline constexpr ChoiceDescription orientations[] = {{"vertical", "Vertical", 3},
                                                     {"horizontal", "Horizontal", 5}};
inline constexpr ParamDescription params[] = {
    choiceParam("orientation", "Strips", "direction of the seven strips",
                /*nameId=*/211, /*style=*/1, orientations)};

inline constexpr OperatorDescription description = {
    "tx_stripin",
    "Strip in",
    "input 1 zooms in strip by strip, with a bounce",
    /*singleInput=*/0,
    params,
    sizeof params / sizeof params[0],
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: stripin.cpp,v 1.5 2026/11/30 10:12:44 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_stripin

#endif  // VX_MODULES_TX_STRIPIN_DESCRIPTION_H
