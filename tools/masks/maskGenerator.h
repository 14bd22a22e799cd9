// The three wipe masks, made from fixed seeds with integer arithmetic only, so
// every machine makes the same bytes. Each mask's values are spread evenly
// over 0..255 so that a wipe advances at an even pace from field to field.
#ifndef VX_TOOLS_MASKS_MASKGENERATOR_H
#define VX_TOOLS_MASKS_MASKGENERATOR_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/masks/pgm.h"

namespace vxmasks {

inline constexpr int32_t kMaskWidth = 285;
inline constexpr int32_t kMaskHeight = 228;

// Rain: small drops that appear at scattered moments and spread a little, with grain.
Greymap makeRainMask();
// Smoke: a soft, swirled cloud field.
Greymap makeSmokeMask();
// Blots: overlapping ink blots with lobes and splashes, one flat value each.
Greymap makeBlotsMask();

struct MaskRecipe {
  const char* name;  // the asset's file name without ".pgm"
  Greymap (*make)();
};
// rain, smoke, blots.
const std::vector<MaskRecipe>& maskRecipes();

}  // namespace vxmasks

#endif  // VX_TOOLS_MASKS_MASKGENERATOR_H
