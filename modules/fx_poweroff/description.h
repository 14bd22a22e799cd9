// fx_poweroff: the power-off effect, input 0 collapsing into a bright band,
// a shrinking white line, then black.
#ifndef VX_MODULES_FX_POWEROFF_DESCRIPTION_H
#define VX_MODULES_FX_POWEROFF_DESCRIPTION_H

#include "operator/description.h"

namespace fx_poweroff {

inline constexpr OperatorDescription description = {
    "fx_poweroff",
    "Power off",
    "input 0 collapses to a line and a point, like a set switched off",
    /*singleInput=*/1,
    nullptr,
    0,
    /*drawsPerField=*/0,
    /*drawsRandom=*/0,
    "$Id: poweroff.cpp,v 1.2 2026/11/30 10:12:44 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace fx_poweroff

#endif  // VX_MODULES_FX_POWEROFF_DESCRIPTION_H
