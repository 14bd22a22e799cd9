// The loader: every relocation kind checked in ordinary memory, the image run
// in executable memory, and every failure leaving nothing held.
#include "wrapper/loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/wrapper/malformedImages.h"

namespace {

using vxtest::GoodImage;
using vxtest::ImageBuilder;
using vxtest::putWord;
using vxtest::wordAt;

// Ordinary heap memory with a ledger of what the loader did with it.
struct Ledger {
  // Counted by heapCommit and heapRelease. Tests compare the two counts to show that nothing is
  // still held after a load, failed or not.
  int commits = 0;
  int releases = 0;
  // The count is checked before it is incremented, so 1 lets commit 0 succeed and refuses the
  // second. A refused commit is not counted.
  int failCommitNumber = -1;  // this commit (counting from 0) returns null
  // Returned by every heapProtect call; the ProtectionFails row sets it nonzero.
  int protectResult = 0;
  // Blocks in call order, compared whole against the expected sequence.
  std::vector<uint8_t*> protectedBlocks;
  std::vector<uint8_t*> locked;
} ledger;

// calloc returns zeroed memory, and a size of zero is raised to one byte so a real, freeable block
// still comes back.
uint8_t* heapCommit(uint32_t size) {
  if (ledger.commits == ledger.failCommitNumber) return nullptr;
  ++ledger.commits;
  return static_cast<uint8_t*>(calloc(size ? size : 1, 1));
}
// Records the block but never changes its protection, so text in heap memory can't be run. The
// tests that run code use loaderSystemMemory.
int heapProtect(uint8_t* block, uint32_t) {
  ledger.protectedBlocks.push_back(block);
  return ledger.protectResult;
}
void heapLock(uint8_t* block, uint32_t) { ledger.locked.push_back(block); }
void heapFlush(uint8_t*, uint32_t) {}
void heapRelease(uint8_t* block, uint32_t) {
  ++ledger.releases;
  free(block);
}
// Order follows LoaderMemory's fields: commit, protect, lock, flush, release.
const LoaderMemory heapMemory = {heapCommit, heapProtect, heapLock, heapFlush, heapRelease};

// Truncates to 32 bits so a pointer compares with a relocated 4-byte field.
uint32_t addressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

class LoaderTest : public ::testing::Test {
 protected:
  // The ledger is global, so each test starts from a fresh one.
  void SetUp() override { ledger = Ledger{}; }
  // Runs after every test, including failed loads, which leave the blocks null.
  void TearDown() override { loaderRelease(&loaded); }

  const char* load(const std::vector<uint8_t>& bytes, const LoaderMemory* memory,
                   const LoaderService* services = loaderStandardServices()) {
    // Keeps the bytes in the fixture so a test can check afterwards that the loader never wrote to
    // them.
    image = bytes;
    return loaderMap(image.data(), image.size(), services, memory, &loaded);
  }
  uint32_t textWord(uint32_t offset) const { return wordAt(loaded.textBlock + offset); }
  uint32_t dataWord(uint32_t offset) const { return wordAt(loaded.dataBlock + offset); }

  std::vector<uint8_t> image;
  LoadedImage loaded{};
};

TEST_F(LoaderTest, RelocatesEveryKindAndLeavesTheImageUnchanged) {
  const std::vector<uint8_t> bytes = GoodImage().build();
  ASSERT_EQ(load(bytes, &heapMemory), nullptr);
  const uint32_t text = addressOf(loaded.textBlock), data = addressOf(loaded.dataBlock);
  // The address the loader should bind malloc to, taken from the same standard table it was given.
  const uint32_t malloc = addressOf(loaderFindService(loaderStandardServices(), "malloc")->address);

  EXPECT_EQ(textWord(1), data);  // absolute, data
  // A pc-relative external holds the target minus the address just past the field. With text at T
  // and the field at T+11, it becomes malloc - (T+15).
  EXPECT_EQ(textWord(GoodImage::kCallOne + 5), malloc - (text + GoodImage::kCallOne + 5 + 4));
  // The field at 41 holds -45, which reaches offset 0. Both ends move together, so the word stays
  // -45.
  EXPECT_EQ(textWord(GoodImage::kCallLocal + 1), 0 - (GoodImage::kCallLocal + 1 + 4u))
      << "a pc-relative text reference survives the move unchanged";
  EXPECT_EQ(textWord(GoodImage::kReadBss + 1), data + GoodImage::kDataSize + 4)
      << "bss lies a_data bytes into the data block";
  // _printf has no service, so it is bound to loaderZeroStub rather than refused.
  EXPECT_EQ(textWord(GoodImage::kUnknownField), addressOf(reinterpret_cast<void*>(loaderZeroStub)));

  EXPECT_EQ(dataWord(0), text + GoodImage::kCallThree);
  EXPECT_EQ(dataWord(4), data + 12);
  // Data word 8 held image address 80. Image addresses from 64, the text size, map into the data
  // block, so 80 becomes data+16, the start of bss.
  EXPECT_EQ(dataWord(8), data + GoodImage::kDataSize);
  EXPECT_EQ(dataWord(12), 0x5EEDu);
  // _GetOperatorInfo has value 0, so the entry is the first byte of text.
  EXPECT_EQ(loaded.entry, reinterpret_cast<GetOperatorInfoFn>(loaded.textBlock));
  EXPECT_EQ(bytes, image) << "the stored image is never written";
  // Only text is protected. Both blocks are locked, text first.
  EXPECT_EQ(ledger.protectedBlocks, std::vector<uint8_t*>{loaded.textBlock});
  EXPECT_EQ(ledger.locked, (std::vector<uint8_t*>{loaded.textBlock, loaded.dataBlock}));
}

TEST_F(LoaderTest, GivesEachCommonSymbolItsOwnZeroedStorage) {
  ASSERT_EQ(load(GoodImage().build(), &heapMemory), nullptr);
  const uint32_t data = addressOf(loaded.dataBlock);
  const uint32_t counter = textWord(GoodImage::kCounterField);
  const uint32_t flag = textWord(GoodImage::kFlagField);
  // Commons must come after data and bss in the data block, which lie in its first 32 bytes.
  const uint32_t afterBss = data + GoodImage::kDataSize + GoodImage::kBssSize;
  EXPECT_GE(counter, afterBss);
  EXPECT_GE(flag, afterBss);
  EXPECT_TRUE(counter + 8 <= flag || flag + 4 <= counter) << "storage overlaps";
  EXPECT_LE(std::max(counter + 8, flag + 4), data + loaded.dataSize);
  // Every byte after the data segment is zero, bss and commons alike.
  for (uint32_t i = GoodImage::kDataSize; i < loaded.dataSize; ++i)
    EXPECT_EQ(loaded.dataBlock[i], 0) << "byte " << i;
}

// Where the image has been run, in executable memory.
TEST_F(LoaderTest, RunsTheImageInExecutableMemory) {
  // System memory makes the text executable, so the code below can be called.
  ASSERT_EQ(load(GoodImage().build(), loaderSystemMemory()), nullptr);
  uint8_t* text = loaded.textBlock;
  // Entry runs "mov eax, data+0; ret", so it returns the relocated data address.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(loaded.entry()), loaded.dataBlock);
  auto callLocal = reinterpret_cast<void* (*)()>(text + GoodImage::kCallLocal);
  // Reaches entry through the pc-relative call at 40, so it returns the same address.
  EXPECT_EQ(callLocal(), loaded.dataBlock);
  auto readBss = reinterpret_cast<uint32_t (*)()>(text + GoodImage::kReadBss);
  const uint32_t marker = 0xC0FFEE;
  // Writes at bss offset 4, where readBss's absolute reference should point.
  std::memcpy(loaded.dataBlock + GoodImage::kDataSize + 4, &marker, 4);
  EXPECT_EQ(readBss(), marker);

  // Each push re-pushes one of the caller's arguments, last first, so memset gets them in the
  // order given here.
  auto callThree = reinterpret_cast<void* (*)(void*, int, size_t)>(text + GoodImage::kCallThree);
  uint8_t buffer[20] = {};
  EXPECT_EQ(callThree(buffer + 2, 0x5A, 16), buffer + 2);
  // Only bytes 2 to 17 change, the 16 bytes requested.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer[i], i >= 2 && i < 18 ? 0x5A : 0) << i;
  auto callOne = reinterpret_cast<void* (*)(size_t)>(text + GoodImage::kCallOne);
  void* block = callOne(64);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, 64);
  free(block);  // the C runtime's own block
}

// Returns the permission column of the /proc/self/maps line whose range holds the address, such as
// "r-xp", or an empty string if no line does.
std::string mappingOf(const void* address) {
  std::ifstream maps("/proc/self/maps");
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  for (std::string line; std::getline(maps, line);) {
    unsigned long start = 0, end = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, perms) == 3 && at >= start &&
        at < end)
      return perms;
  }
  return "";
}

TEST_F(LoaderTest, TextEndsReadAndExecuteOnly) {
  ASSERT_EQ(load(GoodImage().build(), loaderSystemMemory()), nullptr);
  // Only the first three characters are compared, which ignores the private or shared flag.
  EXPECT_EQ(mappingOf(loaded.textBlock).substr(0, 3), "r-x");
  EXPECT_EQ(mappingOf(loaded.dataBlock).substr(0, 3), "rw-");
}

// Written by recordOne and recordThree; calls counts across both.
struct CallLog {
  uint32_t args[3];
  int calls;
} callLog;

// Bound below as malloc and memset. Each stores its arguments, bumps the count and returns its own
// marker pointer, so the test can tell which one ran.
void* recordOne(uint32_t a) {
  callLog = {{a, 0, 0}, callLog.calls + 1};
  return reinterpret_cast<void*>(0x1234);
}
void* recordThree(uint32_t a, uint32_t b, uint32_t c) {
  callLog = {{a, b, c}, callLog.calls + 1};
  return reinterpret_cast<void*>(0x5678);
}

TEST_F(LoaderTest, PcRelativeCallsReachTheBoundServiceWithArgumentsUnchanged) {
  const LoaderService services[] = {{"malloc", reinterpret_cast<void*>(recordOne)},
                                    {"memset", reinterpret_cast<void*>(recordThree)},
                                    {nullptr, nullptr}};
  ASSERT_EQ(load(GoodImage().build(), loaderSystemMemory(), services), nullptr);
  // Cleared after the load, so only the calls below are counted.
  callLog = {};
  auto callOne = reinterpret_cast<void* (*)(uint32_t)>(loaded.textBlock + GoodImage::kCallOne);
  // A full 32-bit argument shows the value arrives unchanged.
  EXPECT_EQ(callOne(0xDEADBEEF), reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(callLog.calls, 1);
  EXPECT_EQ(callLog.args[0], 0xDEADBEEFu);
  auto callThree = reinterpret_cast<void* (*)(uint32_t, uint32_t, uint32_t)>(loaded.textBlock +
                                                                             GoodImage::kCallThree);
  EXPECT_EQ(callThree(11, 22, 33), reinterpret_cast<void*>(0x5678));
  EXPECT_EQ(callLog.calls, 2);
  EXPECT_EQ(callLog.args[0], 11u);
  EXPECT_EQ(callLog.args[1], 22u);
  EXPECT_EQ(callLog.args[2], 33u);
}

TEST_F(LoaderTest, RefusesAnImportThisProgramDoesNotLink) {
  // A null address marks malloc as a service this program does not link, so the load must fail and
  // give back every block it committed.
  const LoaderService services[] = {{"malloc", nullptr}, {nullptr, nullptr}};
  const char* error = load(GoodImage().build(), &heapMemory, services);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("does not link"), std::string::npos) << error;
  EXPECT_EQ(ledger.commits, ledger.releases);
}

TEST_F(LoaderTest, RefusesUncompressWhereZlibIsNotLinked) {
  GoodImage good;
  // symbols[0] is _malloc; renaming it makes the image import uncompress instead.
  good.builder.symbols[0].name = "_uncompress";
  const char* error = load(good.build(), &heapMemory);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("does not link"), std::string::npos) << error;
}

// Tool chains write local symbols of every kind beside the externals: unit
// markers, data, bss and absolute locals, debugger records (some named like
// the entry, with n_other and n_desc set). The loader binds by index and
// takes the entry from the one external text symbol, so none of them counts.
TEST_F(LoaderTest, IgnoresLocalAndDebuggerSymbolsOfOtherTypes) {
  GoodImage good;
  ImageBuilder& b = good.builder;
  const std::vector<ImageBuilder::Sym> locals = {
      {"unit.o", 0x04, 8},    {"_table", 0x06, GoodImage::kTextSize + 4}, {"_scratch", 0x08, 0x58},
      {"_limit", 0x02, 1234}, {"_GetOperatorInfo:F(0,1)", 0x24, 6},       {"unit.c", 0x64, 0},
      {"", 0x44, 12},
  };
  b.symbols.insert(b.symbols.begin(), locals.begin(), locals.end());
  const uint32_t shift = ImageBuilder::size(locals);
  // Inserting the locals at the front shifts every symbol index. Only external records use
  // symbolnum as an index; local records hold a segment there.
  for (ImageBuilder::Reloc& r : b.textRelocs) r.symbolnum += r.external ? shift : 0;
  // After the real entry, where a last-one-wins search would take them.
  b.addSymbol("_GetOperatorInfo", 0x04, 6);
  b.addSymbol("_GetOperatorInfo", 0x1E, 40);
  std::vector<uint8_t> bytes = b.build();
  // Each symbol record is 12 bytes: a name offset, the type at +4, n_other at +5, and n_desc in
  // the top half of the word at +4. Only the records that are not externals get marked.
  for (uint32_t i = 0; i < ImageBuilder::size(b.symbols); ++i) {
    if (b.symbols[i].type == AOUT_TYPE_UNDEF_EXT || b.symbols[i].type == AOUT_TYPE_TEXT_EXT)
      continue;
    bytes[b.symbolAt(i) + 5] = 0x7F;                                                      // n_other
    putWord(&bytes, b.symbolAt(i) + 4, wordAt(&bytes[b.symbolAt(i) + 4]) | 0xBEEF0000u);  // n_desc
  }

  ASSERT_EQ(load(bytes, &heapMemory), nullptr);
  const uint32_t text = addressOf(loaded.textBlock);
  const uint32_t malloc = addressOf(loaderFindService(loaderStandardServices(), "malloc")->address);
  // The entry stays at offset 0, not 6 or 40, where the later symbols point.
  EXPECT_EQ(loaded.entry, reinterpret_cast<GetOperatorInfoFn>(loaded.textBlock));
  EXPECT_EQ(textWord(GoodImage::kCallOne + 5), malloc - (text + GoodImage::kCallOne + 5 + 4));
  EXPECT_EQ(textWord(GoodImage::kUnknownField), addressOf(reinterpret_cast<void*>(loaderZeroStub)));
  const uint32_t afterBss =
      addressOf(loaded.dataBlock) + GoodImage::kDataSize + GoodImage::kBssSize;
  EXPECT_GE(textWord(GoodImage::kCounterField), afterBss) << "commons still get storage";
  EXPECT_GE(textWord(GoodImage::kFlagField), afterBss);
}

// One failure per row. arrange edits the image, failCommitNumber and protectResult steer
// heapMemory, and reason must appear in the error.
struct FailedLoad {
  const char* name;
  void (*arrange)(GoodImage*);
  int failCommitNumber;
  int protectResult;
  const char* reason;
};

// Commit 0 is the text block and commit 1 the data block. EntryOutsideText puts the entry one byte
// past the end of text. symbols[2] is _counter; giving it 64 MiB minus the text size pushes the
// total over the cap once data, bss and _flag are added.
const FailedLoad kFailedLoads[] = {
    {"TextBlockUnavailable", [](GoodImage*) {}, 0, 0, "text block"},
    {"DataBlockUnavailable", [](GoodImage*) {}, 1, 0, "data block"},
    {"ProtectionFails", [](GoodImage*) {}, -1, -1, "executable"},
    {"NoEntry", [](GoodImage* g) { g->builder.symbols.back().name = "_Other"; }, -1, 0,
     "no _GetOperatorInfo"},
    {"EntryOutsideText",
     [](GoodImage* g) { g->builder.symbols.back().value = GoodImage::kTextSize; }, -1, 0,
     "outside the text"},
    {"CommonsBeyondTheCap",
     [](GoodImage* g) { g->builder.symbols[2].value = (64u << 20) - GoodImage::kTextSize; }, -1, 0,
     "exceed 64 MiB"},
};

class FailedLoadTest : public LoaderTest, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(FailedLoadTest, ReleasesWhatItAllocated) {
  const FailedLoad& f = GetParam();
  GoodImage good;
  f.arrange(&good);
  ledger.failCommitNumber = f.failCommitNumber;
  ledger.protectResult = f.protectResult;
  const char* error = load(good.build(), &heapMemory);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find(f.reason), std::string::npos) << error;
  // Commits must equal releases even when a later step fails.
  EXPECT_EQ(ledger.commits, ledger.releases);
  EXPECT_EQ(loaded.textBlock, nullptr);
  EXPECT_EQ(loaded.dataBlock, nullptr);
  EXPECT_EQ(loaded.entry, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedLoadTest, ::testing::ValuesIn(kFailedLoads),
                         [](const auto& row) { return std::string(row.param.name); });

// Each malformed image must be refused with either memory, before any commit.
TEST_F(LoaderTest, RefusesEveryMalformedImageWithoutAllocating) {
  for (const vxtest::MalformedImage& m : vxtest::malformedImages()) {
    EXPECT_NE(load(m.bytes, loaderSystemMemory()), nullptr) << m.name;
    EXPECT_EQ(loaded.textBlock, nullptr) << m.name;
    EXPECT_NE(load(m.bytes, &heapMemory), nullptr) << m.name;
  }
  EXPECT_EQ(ledger.commits, 0);
}

TEST_F(LoaderTest, ReleaseGivesBothBlocksBackOnce) {
  ASSERT_EQ(load(GoodImage().build(), &heapMemory), nullptr);
  loaderRelease(&loaded);
  loaderRelease(&loaded);
  // The second release gives nothing back again, so both counts stay at two.
  EXPECT_EQ(ledger.commits, 2);
  EXPECT_EQ(ledger.releases, 2);
  EXPECT_EQ(loaded.textBlock, nullptr);
}

}  // namespace
