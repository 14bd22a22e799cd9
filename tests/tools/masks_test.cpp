// The committed mask assets: made byte for byte by the generator, spread
// evenly over 0..255, and of the character each wipe is named for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tools/masks/maskGenerator.h"

namespace {

using vxmasks::Greymap;

// VX_SOURCE_DIR is supplied at build time, so the assets are read from the source tree.
std::string assetPath(const std::string& name) {
  return std::string(VX_SOURCE_DIR) + "/assets/masks/" + name + ".pgm";
}

// EXPECT rather than ASSERT lets a failed read or decode be recorded while the test still goes on
// with whatever map was decoded.
Greymap committed(const std::string& name) {
  std::vector<uint8_t> bytes;
  Greymap map;
  std::string error;
  EXPECT_TRUE(vxmasks::readFile(assetPath(name), &bytes)) << assetPath(name);
  EXPECT_TRUE(vxmasks::pgmDecode(bytes, &map, &error)) << name << ": " << error;
  return map;
}

// The generator's encoded output must equal the committed file byte for byte, header included.
TEST(MasksTest, GeneratorRemakesTheCommittedFilesExactly) {
  for (const vxmasks::MaskRecipe& recipe : vxmasks::maskRecipes()) {
    std::vector<uint8_t> file;
    ASSERT_TRUE(vxmasks::readFile(assetPath(recipe.name), &file)) << recipe.name;
    EXPECT_TRUE(vxmasks::pgmEncode(recipe.make()) == file)
        << recipe.name << ".pgm differs from the generator's output (rebuild with `make masks`)";
  }
}

// At each level t from 0 to 256, the share of pixels below t must lie within 0.02 of t/256. For
// t=128 that is 0.48..0.52, and at t=256 every pixel is counted, giving 1.
TEST(MasksTest, EveryMaskIsEvenlySpread) {
  for (const vxmasks::MaskRecipe& recipe : vxmasks::maskRecipes()) {
    const Greymap map = committed(recipe.name);
    ASSERT_EQ(map.width, 285);
    ASSERT_EQ(map.height, 228);
    int32_t histogram[256] = {};
    for (uint8_t v : map.pixels) ++histogram[v];
    int32_t below = 0;
    for (int32_t t = 0; t <= 256; ++t) {
      const double share = static_cast<double>(below) / static_cast<double>(map.pixels.size());
      EXPECT_NEAR(share, t / 256.0, 0.02) << recipe.name << " below " << t;
      if (t < 256) below += histogram[t];
    }
  }
}

// Differences between horizontal and vertical neighbours.
struct Texture {
  double meanStep = 0;    // mean absolute difference
  double flatShare = 0;   // share of equal neighbours
  double sharpShare = 0;  // of unequal neighbours, the share 8 or more apart
};

// Each pixel is paired with its right and lower neighbour where they exist, so a 285x228 map
// yields 284*228 + 285*227 = 129447 pairs. sharpShare divides by the unequal pairs only.
Texture textureOf(const Greymap& map) {
  int64_t pairs = 0, sum = 0, flat = 0, sharp = 0;
  auto visit = [&](uint8_t a, uint8_t b) {
    const int32_t d = std::abs(a - b);
    ++pairs;
    sum += d;
    flat += d == 0;
    sharp += d >= 8;
  };
  for (int32_t y = 0; y < map.height; ++y)
    for (int32_t x = 0; x < map.width; ++x) {
      const uint8_t v = map.pixels[static_cast<size_t>(y * map.width + x)];
      if (x + 1 < map.width) visit(v, map.pixels[static_cast<size_t>(y * map.width + x + 1)]);
      if (y + 1 < map.height) visit(v, map.pixels[static_cast<size_t>((y + 1) * map.width + x)]);
    }
  Texture t;
  t.meanStep = static_cast<double>(sum) / static_cast<double>(pairs);
  t.flatShare = static_cast<double>(flat) / static_cast<double>(pairs);
  t.sharpShare = static_cast<double>(sharp) / static_cast<double>(pairs - flat);
  return t;
}

// The bounds set the contrast: rain must change a lot between neighbours, smoke only a little and
// rarely by 8 or more, and blots must be mostly flat with most changes steep.
TEST(MasksTest, EachMaskHasItsCharacter) {
  const Texture rain = textureOf(committed("rain"));
  EXPECT_GT(rain.meanStep, 15.0) << "rain is a fine, grainy scatter";
  EXPECT_LT(rain.flatShare, 0.1);

  const Texture smoke = textureOf(committed("smoke"));
  EXPECT_LT(smoke.meanStep, 3.0) << "smoke varies smoothly";
  EXPECT_LT(smoke.sharpShare, 0.05);

  const Texture blots = textureOf(committed("blots"));
  EXPECT_GT(blots.flatShare, 0.8) << "blots are flat patches";
  EXPECT_GT(blots.sharpShare, 0.8) << "with sharp steps between them";
}

}  // namespace
