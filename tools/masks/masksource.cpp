// vxmasksource KIND SYMBOL HEADER MASK.pgm OUT.cpp
//
// Turns a 285 x 228 mask asset into module data:
//   table   const uint8_t SYMBOL[ALPHA_MASK_SIZE], the mask bytes as they are;
//   packed  const uint8_t SYMBOL[] holding one zlib stream of the mask at
//           maximum compression, and const int32_t SYMBOLSize, its length.
// HEADER is the include that declares SYMBOL (and ALPHA_MASK_SIZE).
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/masks/pgm.h"

namespace {

constexpr int32_t kWidth = 285;
constexpr int32_t kHeight = 228;

int fail(const std::string& message) {
  std::fprintf(stderr, "vxmasksource: %s\n", message.c_str());
  return 1;
}

std::string byteLines(const std::vector<uint8_t>& bytes) {
  std::string text;
  char number[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(number, sizeof number, "%u,", static_cast<unsigned>(bytes[i]));
    text += number;
    text += (i % 24 == 23 || i + 1 == bytes.size()) ? "\n" : "";
  }
  return text;
}

bool deflateMax(const std::vector<uint8_t>& raw, std::vector<uint8_t>* packed) {
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  packed->resize(length);
  if (compress2(packed->data(), &length, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  packed->resize(length);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return fail("usage: vxmasksource table|packed SYMBOL HEADER MASK.pgm OUT.cpp");
  const std::string kind = argv[1], symbol = argv[2], header = argv[3], input = argv[4];
  if (kind != "table" && kind != "packed") return fail("unknown kind " + kind);

  std::vector<uint8_t> file;
  if (!vxmasks::readFile(input, &file)) return fail("cannot read " + input);
  vxmasks::Greymap mask;
  std::string error;
  if (!vxmasks::pgmDecode(file, &mask, &error)) return fail(input + ": " + error);
  if (mask.width != kWidth || mask.height != kHeight) {
    return fail(input + ": mask is " + std::to_string(mask.width) + " x " +
                std::to_string(mask.height) + ", not 285 x 228");
  }

  std::string text = "// Made by vxmasksource from " + input +
                     "; edit the asset, not this file.\n" + "#include \"" + header + "\"\n\n";
  if (kind == "table") {
    text += "const uint8_t " + symbol + "[ALPHA_MASK_SIZE] = {\n" + byteLines(mask.pixels) + "};\n";
  } else {
    std::vector<uint8_t> packed;
    if (!deflateMax(mask.pixels, &packed)) return fail("compressing " + input + " failed");
    text += "const uint8_t " + symbol + "[" + std::to_string(packed.size()) + "] = {\n" +
            byteLines(packed) + "};\n" + "const int32_t " + symbol +
            "Size = " + std::to_string(packed.size()) + ";\n";
  }
  if (!vxmasks::writeFile(argv[5], std::vector<uint8_t>(text.begin(), text.end()))) {
    return fail(std::string("cannot write ") + argv[5]);
  }
  return 0;
}
