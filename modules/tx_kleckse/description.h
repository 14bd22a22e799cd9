// tx_kleckse: the blots wipe, input 1 coming in blot by blot.
#ifndef VX_MODULES_TX_KLECKSE_DESCRIPTION_H
#define VX_MODULES_TX_KLECKSE_DESCRIPTION_H

#include "operator/description.h"

namespace tx_kleckse {

inline constexpr OperatorDescription description = {
    "tx_kleckse",
    "Blots",
    "input 1 appears through a mask of blots",
    /*singleInput=*/0,
    nullptr,
    0,
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: kleckse.cpp,v 1.3 2026/11/30 10:12:44 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_kleckse

#endif  // VX_MODULES_TX_KLECKSE_DESCRIPTION_H
