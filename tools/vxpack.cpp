// vxpack OBJECT IMAGE CPP: packs a module's combined relocatable object into
// an image file and the C++ array its plug-in embeds.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/packer.h"
#include "wrapper/loaderServices.h"

namespace {

// Truncates, then writes the whole buffer; the flushed stream's state reports a failed open or
// write.
bool writeFile(const char* path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vxpack OBJECT IMAGE CPP\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vxpack: cannot read %s\n", argv[1]);
    return 1;
  }
  // Reads the whole file byte for byte.
  const std::vector<uint8_t> object{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> services;
  // The service list ends at the first entry with a null name.
  for (const LoaderService* s = loaderStandardServices(); s->name; ++s) services.push_back(s->name);

  const PackResult packed = packObject(object, services);
  if (!packed.error.empty()) {
    std::fprintf(stderr, "vxpack: %s: %s\n", argv[1], packed.error.c_str());
    return 1;
  }
  const std::string cpp = imageAsCpp(packed.image, argv[1]);
  if (!writeFile(argv[2], packed.image.data(), packed.image.size()) ||
      !writeFile(argv[3], cpp.data(), cpp.size())) {
    std::fprintf(stderr, "vxpack: cannot write %s or %s\n", argv[2], argv[3]);
    // Both outputs are removed after any write failure, so a failed run leaves neither file
    // behind.
    std::remove(argv[2]);
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
