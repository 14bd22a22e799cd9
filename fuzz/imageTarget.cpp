// Module images: every input goes through the reader and the loader (mapped
// into heap blocks, where AddressSanitizer sees any write past them,
// relocated, bound, released). An input that differs from one of our built
// images only in its data bytes also runs the way vxhost runs a bare image:
// its tag list read and checked, one use of two 16 x 8 fields rendered. The
// rest is not run when changed: text, relocations, symbols, and the data
// words that hold code addresses (the action) say which code runs, and no
// check can make calling the wrong code safe.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/runtime/operatorUse.h"
#include "wrapper/aoutImage.h"
#include "wrapper/loader.h"

namespace {

std::vector<std::vector<uint8_t>> references;
std::string scratchPath;

// The loader's memory layer over the heap: blocks with redzones around them.
// (Mappings from mmap also lie where qemu-i386 puts them, which for large ones
// can be memory the 32-bit AddressSanitizer counts as its own.)
uint8_t* heapCommit(uint32_t size) {
  return static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
}
int heapProtect(uint8_t*, uint32_t) { return 0; }
void heapNothing(uint8_t*, uint32_t) {}
void heapRelease(uint8_t* block, uint32_t) { std::free(block); }
const LoaderMemory heapMemory = {heapCommit, heapProtect, heapNothing, heapNothing, heapRelease};

void readReferences(const char* dir) {
  DIR* d = opendir(dir);
  while (dirent* e = d ? readdir(d) : nullptr) {
    const std::string name = e->d_name;
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".aout") != 0) continue;
    std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
    references.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (d) closedir(d);
}

bool sameRange(const uint8_t* a, const uint8_t* b, size_t from, size_t to) {
  return std::memcmp(a + from, b + from, to - from) == 0;
}

// The data words a data relocation points at text with: code addresses.
bool sameCodeAddresses(const uint8_t* bytes, const uint8_t* ref, const AoutImage& image) {
  const size_t dataAt = AOUT_HEADER_SIZE + size_t{image.header.text};
  for (uint32_t i = 0; i < image.relocCount[AOUT_DATA_RELOCS]; ++i) {
    const AoutRelocation r = aoutRelocation(&image, AOUT_DATA_RELOCS, i);
    if (r.symbolnum == AOUT_SEG_TEXT &&
        !sameRange(bytes, ref, dataAt + r.address, dataAt + r.address + 4))
      return false;
  }
  return true;
}

// Same as a reference but in data bytes that are not code addresses.
bool onlyDataDiffers(const uint8_t* bytes, size_t size, const AoutImage& image) {
  const size_t dataEnd = AOUT_HEADER_SIZE + size_t{image.header.text} + image.header.data;
  const size_t dataAt = AOUT_HEADER_SIZE + size_t{image.header.text};
  for (const std::vector<uint8_t>& ref : references) {
    if (ref.size() != size) continue;
    if (sameRange(bytes, ref.data(), 0, dataAt) && sameRange(bytes, ref.data(), dataEnd, size) &&
        sameCodeAddresses(bytes, ref.data(), image))
      return true;
  }
  return false;
}

void renderOneUse(const uint8_t* bytes, size_t size) {
  std::FILE* file = std::fopen(scratchPath.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(bytes, 1, size, file);
  std::fclose(file);
  std::string error;
  auto op = vxhost::LoadedOperator::openImage(scratchPath, &error);
  if (!op) return;
  std::srand(1);
  const vxhost::Picture in0(16, 8), in1(16, 8);
  vxhost::FieldServer server;
  vxhost::UsePlan plan;
  plan.lastField = 1;
  plan.area = {0, 0, 16, 8};
  plan.input = [&](int32_t input, int32_t) { return input == 0 ? &in0 : &in1; };
  plan.output = [](int32_t, vxhost::Picture&, std::string*) { return true; };
  vxhost::runUse(*op, server, plan);
}

}  // namespace

void removeScratch() { std::remove(scratchPath.c_str()); }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = std::getenv("VX_FUZZ_IMAGES");
  readReferences(dir ? dir : VX_FUZZ_IMAGES);
  scratchPath = "/tmp/vx_fuzz_image_" + std::to_string(getpid()) + ".aout";
  std::atexit(removeScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  AoutImage image;
  if (aoutOpen(bytes, size, &image)) return 0;
  LoadedImage loaded;
  if (!loaderMap(bytes, size, loaderStandardServices(), &heapMemory, &loaded))
    loaderRelease(&loaded);
  if (onlyDataDiffers(bytes, size, image)) renderOneUse(bytes, size);
  return 0;
}
