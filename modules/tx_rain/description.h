// tx_rain: the rain wipe, input 1 coming through in small scattered drops;
// its choice runs the wipe forwards or backwards (mask mirrored).
#ifndef VX_MODULES_TX_RAIN_DESCRIPTION_H
#define VX_MODULES_TX_RAIN_DESCRIPTION_H

#include "operator/description.h"

namespace tx_rain {

inline constexpr ChoiceDescription directions[] = {{"normal", "Normal", 6},
                                                   {"reverse", "Reverse", 4}};
inline constexpr ParamDescription params[] = {choiceParam(
    "direction", "Order", "order in which the rain mask uncovers input 1", /*nameId=*/571,
    /*style=*/1, directions)};

inline constexpr OperatorDescription description = {
    "tx_rain",
    "Rain",
    "input 1 runs down over input 0 through a rain mask",
    /*singleInput=*/0,
    params,
    sizeof params / sizeof params[0],
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: rain.cpp,v 1.7 2026/11/30 10:12:44 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_rain

#endif  // VX_MODULES_TX_RAIN_DESCRIPTION_H
