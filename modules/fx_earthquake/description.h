// fx_earthquake: the earthquake effect, input 0 shaken and zoomed at random
// on a black background.
#ifndef VX_MODULES_FX_EARTHQUAKE_DESCRIPTION_H
#define VX_MODULES_FX_EARTHQUAKE_DESCRIPTION_H

#include "operator/description.h"

namespace fx_earthquake {

// Three shakes a field: x, y and zoom.
inline constexpr ParamDescription params[] = {
    rangeParam("shake-x", "Horizontal shake", "horizontal shake strength", /*nameId=*/181,
               /*infoId=*/185, 0, 15, 5),
    rangeParam("shake-y", "Vertical shake", "vertical shake strength", /*nameId=*/182,
               /*infoId=*/186, 0, 15, 5),
    rangeParam("shake-zoom", "Zoom shake", "zoom shake strength", /*nameId=*/183, /*infoId=*/187, 0,
               15, 5),
    rangeParam("ramp-percent", "Ramp (%)",
               "share of the use, in percent, over which the shake swells and dies away",
               /*nameId=*/184, /*infoId=*/188, 0, 99, 25)};

inline constexpr OperatorDescription description = {
    "fx_earthquake",
    "Earthquake",
    "input 0 shakes on a black background",
    /*singleInput=*/1,
    params,
    sizeof params / sizeof params[0],
    /*drawsPerField=*/3,
    /*drawsRandom=*/1,
    "$Id: earthquake.cpp,v 1.6 2026/11/30 10:12:44 vxfx Exp $"};
static_assert(descriptionIsValid(description));

}  // namespace fx_earthquake

#endif  // VX_MODULES_FX_EARTHQUAKE_DESCRIPTION_H
