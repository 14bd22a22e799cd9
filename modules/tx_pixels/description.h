// tx_pixels: the pixels transition, input 1 replacing input 0 in random blocks.
#ifndef VX_MODULES_TX_PIXELS_DESCRIPTION_H
#define VX_MODULES_TX_PIXELS_DESCRIPTION_H

#include "operator/description.h"

namespace tx_pixels {

inline constexpr ParamDescription params[] = {rangeParam(
    "block-size", "Block size", "block width in pixels (blocks are half as tall)", /*nameId=*/241,
    /*infoId=*/242, 8, 25, 16)};

inline constexpr OperatorDescription description = {
    "tx_pixels",
    "Pixels",
    "input 1 replaces input 0 in random blocks",
    /*singleInput=*/0,
    params,
    sizeof params / sizeof params[0],
    /*drawsPerField=*/0,
    /*drawsRandom=*/1,
    "$Id: pixels.cpp,v 1.4 2026/11/30 10:12:44 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_pixels

#endif  // VX_MODULES_TX_PIXELS_DESCRIPTION_H
