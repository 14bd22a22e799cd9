// vxmaskgen DIR: writes rain.pgm, smoke.pgm and blots.pgm into DIR.
#include <cstdio>
#include <string>

#include "tools/masks/maskGenerator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vxmaskgen DIR\n");
    return 2;
  }
  // Each recipe's mask is made and written in turn; the first file that cannot be written ends the
  // run with status 1, and files written before it stay.
  for (const vxmasks::MaskRecipe& recipe : vxmasks::maskRecipes()) {
    const std::string path = std::string(argv[1]) + "/" + recipe.name + ".pgm";
    if (!vxmasks::writeFile(path, vxmasks::pgmEncode(recipe.make()))) {
      std::fprintf(stderr, "vxmaskgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
