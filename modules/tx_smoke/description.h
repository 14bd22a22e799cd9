// tx_smoke: the smoke wipe, input 1 drifting in through a soft cloud.
#ifndef VX_MODULES_TX_SMOKE_DESCRIPTION_H
#define VX_MODULES_TX_SMOKE_DESCRIPTION_H

#include "operator/description.h"

namespace tx_smoke {

inline constexpr OperatorDescription description = {
    "tx_smoke",
    "Smoke",
    "input 1 appears through a smoke mask",
    /*singleInput=*/0,
    nullptr,
    0,
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: smoke.cpp,v 1.5 2026/11/30 10:12:44 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace tx_smoke

#endif  // VX_MODULES_TX_SMOKE_DESCRIPTION_H
