// tx_mask: a wipe in the order of any greyscale map the user gives, with a
// soft edge; the map wipes of the other hosts, field for field.
#ifndef VX_MODULES_TX_MASK_DESCRIPTION_H
#define VX_MODULES_TX_MASK_DESCRIPTION_H

#include "operator/description.h"

namespace tx_mask {

inline constexpr ChoiceDescription directions[] = {{"normal", "Normal", 6},
                                                   {"reverse", "Reverse", 4}};
inline constexpr ParamDescription params[] = {
    mapParam("map", "Map", "greyscale map whose dark spots change over first"),
    rangeParam("softness", "Softness", "levels of map value over which the two inputs mix",
               /*nameId=*/581,
               /*infoId=*/582, 0, 100, 0),
    choiceParam("invert", "Invert", "normal: dark spots first; reverse: bright spots first",
                /*nameId=*/583, /*style=*/1, directions)};

inline constexpr OperatorDescription description = {
    "tx_mask",
    "Map wipe",
    "input 1 comes through input 0 in the order of a greyscale map",
    /*singleInput=*/0,
    params,
    sizeof params / sizeof params[0],
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: mask.cpp,v 1.0 2026/12/16 00:00:00 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_mask

#endif  // VX_MODULES_TX_MASK_DESCRIPTION_H
