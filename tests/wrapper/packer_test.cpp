// The packer: objects it refuses, each with a message naming what it cannot
// represent, and a packed object that loads and runs.
#include "tools/packer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "wrapper/aoutImage.h"
#include "wrapper/loader.h"

namespace {

// Collects each name in the standard services table, which ends at the first null name; the packer
// may let an image import only these.
std::vector<std::string> serviceNames() {
  std::vector<std::string> names;
  for (const LoaderService* s = loaderStandardServices(); s->name; ++s) names.push_back(s->name);
  return names;
}

// The compiled input whose source is `source` (objects are listed by the build).
std::vector<uint8_t> inputObject(const std::string& source) {
  // VX_PACKER_INPUTS is one string of object paths separated by '|'; the first path ending in "/"
  // + source + ".o" is read whole and returned.
  std::stringstream list(VX_PACKER_INPUTS);
  for (std::string path; std::getline(list, path, '|');) {
    // The length guard keeps path.size() - source.size() - 3 from wrapping below zero; for
    // "good.c" the 9-character suffix "/good.c.o" must sit at the very end, e.g. at 3 in
    // "obj/good.c.o".
    if (path.size() < source.size() + 3 ||
        path.rfind("/" + source + ".o") != path.size() - source.size() - 3)
      continue;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  ADD_FAILURE() << "no object for " << source;
  return {};
}

struct Refusal {
  const char* name;
  const char* source;
  const char* message;
};

const Refusal kRefusals[] = {
    {"ThreadLocal", "threadLocal.c", "section .tbss: thread-local data"},
    {"Constructor", "constructor.c", "section .init_array: constructors"},
    {"ForeignImport", "foreignImport.c", "symbol puts is not a service an image may import"},
    {"GotRelocation", "positionIndependent.c", "R_386_GOTPC (10) cannot be represented"},
    {"NoEntry", "noEntry.c", "symbol GetOperatorInfo is not defined"},
    {"ServiceWithOffset", "serviceOffset.c", "symbol malloc with an offset"},
    {"ServiceInData", "serviceInData.c", "data refers to symbol malloc"},
};

class PackerRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(PackerRefusalTest, NamesWhatItCannotRepresent) {
  // Each refusal must give an empty image, and the full error is printed when the fragment is
  // missing.
  const PackResult packed = packObject(inputObject(GetParam().source), serviceNames());
  EXPECT_TRUE(packed.image.empty());
  EXPECT_NE(packed.error.find(GetParam().message), std::string::npos) << packed.error;
}

INSTANTIATE_TEST_SUITE_P(Objects, PackerRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.name); });

// Plain text must be refused as not ELF; the first half of a real object keeps its ELF header but
// loses the section headers, so the refusal must report reading beyond the end.
TEST(PackerTest, RefusesWhatIsNotAnI386RelocatableObject) {
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_NE(packObject(text, serviceNames()).error.find("ELF"), std::string::npos);
  std::vector<uint8_t> cut = inputObject("good.c");
  cut.resize(cut.size() / 2);  // section headers sit at the end
  const PackResult packed = packObject(cut, serviceNames());
  EXPECT_NE(packed.error.find("beyond the end of the object"), std::string::npos) << packed.error;
}

class PackedGoodObjectTest : public ::testing::Test {
 protected:
  // Packs good.c and opens the packed bytes as an a.out image; a fatal failure here skips the test
  // body.
  void SetUp() override {
    const PackResult packed = packObject(inputObject("good.c"), serviceNames());
    ASSERT_EQ(packed.error, "");
    bytes = packed.image;
    ASSERT_EQ(aoutOpen(bytes.data(), bytes.size(), &image), nullptr);
  }
  std::vector<uint8_t> bytes;
  AoutImage image{};
};

// Symbols are keyed by name, so a repeated name fails; exactly three are expected: the service
// malloc, the common counter and the entry, none of good.c's other globals.
TEST_F(PackedGoodObjectTest, ListsServicesCommonsAndTheOneEntry) {
  std::map<std::string, AoutSymbol> symbols;
  for (uint32_t i = 0; i < image.symbolCount; ++i) {
    const AoutSymbol s = aoutSymbol(&image, i);
    EXPECT_TRUE(symbols.emplace(aoutSymbolName(&image, &s), s).second) << "listed twice";
  }
  ASSERT_EQ(symbols.size(), 3u);
  // Names carry a leading underscore; an imported service and a common are both undefined
  // externals, with value 0 for the service and 4, one int, for the common.
  EXPECT_EQ(symbols["_malloc"].type, AOUT_TYPE_UNDEF_EXT);
  EXPECT_EQ(symbols["_malloc"].value, 0u);
  EXPECT_EQ(symbols["_counter"].type, AOUT_TYPE_UNDEF_EXT);
  EXPECT_EQ(symbols["_counter"].value, 4u) << "a common's value is its size";
  EXPECT_EQ(symbols["_GetOperatorInfo"].type, AOUT_TYPE_TEXT_EXT);
  // bss stays 4-aligned and covers at least goodZeros, 8 ints of 4 bytes = 32.
  EXPECT_EQ(image.header.bss % 4, 0u);
  EXPECT_GE(image.header.bss, 32u);
}

// Each text relocation is 4 bytes wide (a.out length 2 means 1 << 2 bytes); an external one stores
// 0, or for a pc-relative one 0 - (address + 4), so a field at address 10 holds 0xFFFFFFF2.
TEST_F(PackedGoodObjectTest, StoresTheAoutAddends) {
  for (uint32_t i = 0; i < image.relocCount[AOUT_TEXT_RELOCS]; ++i) {
    const AoutRelocation r = aoutRelocation(&image, AOUT_TEXT_RELOCS, i);
    EXPECT_EQ(r.length, 2u);
    uint32_t stored;
    std::memcpy(&stored, image.text + r.address, 4);
    if (r.external) {
      EXPECT_EQ(stored, r.pcrel ? 0 - (r.address + 4) : 0u) << "record " << i;
    }
  }
  // goodValuesAt is the one pointer in data, so exactly one data relocation is expected, relative
  // to the data segment.
  ASSERT_EQ(image.relocCount[AOUT_DATA_RELOCS], 1u);
  const AoutRelocation r = aoutRelocation(&image, AOUT_DATA_RELOCS, 0);
  EXPECT_EQ(r.symbolnum, AOUT_SEG_DATA);
  uint32_t stored;
  std::memcpy(&stored, image.data + r.address, 4);
  uint32_t pointee;  // valuesAt = &values[1]: an image address in the data segment
  // The stored address counts from the image start, with data right after text, so subtracting
  // header.text gives the offset in data; the guard keeps that subtraction from wrapping.
  ASSERT_GE(stored, image.header.text);
  std::memcpy(&pointee, image.data + (stored - image.header.text), 4);
  EXPECT_EQ(pointee, 6u);
}

TEST_F(PackedGoodObjectTest, LoadsAndRunsWithItsCommonInZeroedStorage) {
  LoadedImage loaded;
  ASSERT_EQ(loaderMap(bytes.data(), bytes.size(), loaderStandardServices(), loaderSystemMemory(),
                      &loaded),
            nullptr);
  auto entry = reinterpret_cast<int32_t* (*)()>(loaded.entry);
  int32_t* counter = entry();
  const uint8_t* at = reinterpret_cast<uint8_t*>(counter);
  // counter, a common, must lie past data and bss in the data block, with all 4 bytes inside
  // dataSize.
  EXPECT_GE(at, loaded.dataBlock + image.header.data + image.header.bss);
  EXPECT_LE(at + 4, loaded.dataBlock + loaded.dataSize);
  // counter starts at 0 and gains *goodValuesAt (6) + goodZeros[3] (0) per call: 6, then 12 at the
  // same address.
  EXPECT_EQ(*counter, 6);
  EXPECT_EQ(entry(), counter);
  EXPECT_EQ(*counter, 12);
  loaderRelease(&loaded);
}

}  // namespace
