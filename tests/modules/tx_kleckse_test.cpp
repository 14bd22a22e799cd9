// tx_kleckse through its action function: tag list, the packed blots mask,
// and the life of the inflated mask from BEGIN to END, including renders
// without BEGIN and failing allocation or inflation.
#include <gtest/gtest.h>
#include <zlib.h>

#include "effects/kleckse.h"
#include "tests/modules/maskWipeTesting.h"

extern "C" void* __real_malloc(size_t size);
extern "C" void __real_free(void* p);
extern "C" int __real_uncompress(Bytef* dest, uLongf* destLen, const Bytef* source,
                                 uLong sourceLen);

namespace {
int uncompressResult = Z_OK;   // a result other than Z_OK fails the inflation
uLongf uncompressShortBy = 0;  // report this many bytes fewer than inflated
}  // namespace

// Seam: the inflation can fail or come out short. The mask buffer's
// allocation is refused through the heap watch; the inflated mask is its
// only mask-sized block (the stretched mask of the pictures used here is
// never mask-sized).
extern "C" int __wrap_uncompress(Bytef* dest, uLongf* destLen, const Bytef* source,
                                 uLong sourceLen) {
  if (uncompressResult != Z_OK) return uncompressResult;
  const int result = __real_uncompress(dest, destLen, source, sourceLen);
  *destLen -= uncompressShortBy;
  return result;
}

namespace {

using vxtest::WipeUse;

std::vector<uint8_t> inflatedStream() {
  std::vector<uint8_t> out(ALPHA_MASK_SIZE + 100);
  uLongf length = static_cast<uLongf>(out.size());
  EXPECT_EQ(
      uncompress(out.data(), &length, kleckseMaskPacked, static_cast<uLong>(kleckseMaskPackedSize)),
      Z_OK);
  out.resize(length);
  return out;
}

// Mask-sized buffers the module holds.
std::vector<uint8_t*> maskBuffers() { return vxtest::liveBlocks(ALPHA_MASK_SIZE); }

// The inflated mask the module holds, or null.
const uint8_t* inflatedMask() {
  const std::vector<uint8_t*> buffers = maskBuffers();
  EXPECT_LE(buffers.size(), 1u);
  return buffers.empty() ? nullptr : buffers.back();
}

std::vector<uint8_t> heldMask() {
  const uint8_t* mask = inflatedMask();
  return mask ? std::vector<uint8_t>(mask, mask + ALPHA_MASK_SIZE) : std::vector<uint8_t>();
}

class TxKleckseTest : public ::testing::Test {
 protected:
  void SetUp() override { end(); }
  void TearDown() override {
    vxtest::refuseAllocationsOf(0);
    uncompressResult = Z_OK;
    uncompressShortBy = 0;
    end();
    EXPECT_TRUE(maskBuffers().empty()) << "every mask buffer released";
  }
  static int32_t end() { return use.act(OP_ACTION_END); }
  static WipeUse use;
};

WipeUse TxKleckseTest::use(200, 100, 4, 3, 150, 90);

TEST_F(TxKleckseTest, PublishesItsTagsWithoutParameters) {
  vxtest::expectTagList(nullptr, "kleckse.cpp");
}

TEST_F(TxKleckseTest, PackedMaskIsOneMaximumCompressionStreamOfTheAsset) {
  ASSERT_GT(kleckseMaskPackedSize, 2);
  EXPECT_EQ(kleckseMaskPacked[0], 0x78);
  EXPECT_EQ(kleckseMaskPacked[1], 0xDA);
  EXPECT_EQ(kleckseMaskSize, ALPHA_MASK_SIZE);
  EXPECT_LT(kleckseMaskPackedSize, kleckseMaskSize);
  EXPECT_EQ(inflatedStream(), vxtest::maskAsset("blots"));
}

TEST_F(TxKleckseTest, BeginInflatesAndEndReleasesTwiceHarmlessly) {
  EXPECT_EQ(use.act(OP_ACTION_BEGIN), 0);
  ASSERT_NE(inflatedMask(), nullptr);
  EXPECT_EQ(heldMask(), inflatedStream());
  ASSERT_EQ(use.act(OP_ACTION_RENDER, 5, 2), 1);
  ASSERT_NE(use.stretchedMask(), nullptr);

  EXPECT_EQ(end(), 0);
  EXPECT_EQ(inflatedMask(), nullptr);
  EXPECT_EQ(use.stretchedMask(), nullptr);
  EXPECT_EQ(end(), 0);
  EXPECT_EQ(inflatedMask(), nullptr);
  EXPECT_TRUE(maskBuffers().empty());
}

TEST_F(TxKleckseTest, EndThenBeginGivesANewBufferWithTheSameContent) {
  use.act(OP_ACTION_BEGIN);
  const std::vector<uint8_t> first = heldMask();
  end();
  // Keep the freed block from being reused, so a new buffer shows as new
  // (allocated past the heap watch, which would count it as the module's).
  void* hold = __real_malloc(ALPHA_MASK_SIZE);
  use.act(OP_ACTION_BEGIN);
  EXPECT_NE(inflatedMask(), hold);
  EXPECT_EQ(heldMask(), first);
  __real_free(hold);
}

TEST_F(TxKleckseTest, SecondBeginReleasesThePreviousBuffer) {
  use.act(OP_ACTION_BEGIN);
  use.act(OP_ACTION_BEGIN);
  EXPECT_EQ(maskBuffers().size(), 1u);
  EXPECT_EQ(heldMask(), inflatedStream());
}

TEST_F(TxKleckseTest, RenderWithoutBeginInflatesOnDemand) {
  ASSERT_EQ(inflatedMask(), nullptr);
  for (int32_t n = 0; n <= 3; ++n) ASSERT_EQ(use.act(OP_ACTION_RENDER, 3, n), 1);
  EXPECT_EQ(heldMask(), inflatedStream());
  use.expectLastFieldShowsInput1();
  EXPECT_EQ(use.host.outstanding(), 0);
}

struct FailureCase {
  const char* name;
  bool failBuffer;
  int uncompressResult;
  uLongf shortBy;
};

class TxKleckseFailureTest : public TxKleckseTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TxKleckseFailureTest, NoMaskMeansTheRenderFails) {
  const FailureCase c = GetParam();
  vxtest::refuseAllocationsOf(c.failBuffer ? ALPHA_MASK_SIZE : 0);
  uncompressResult = c.uncompressResult;
  uncompressShortBy = c.shortBy;
  EXPECT_EQ(use.act(OP_ACTION_BEGIN), 0) << "BEGIN answers 0 whatever happened";
  EXPECT_EQ(inflatedMask(), nullptr);
  EXPECT_TRUE(maskBuffers().empty()) << "a failed inflation releases its buffer";

  use.host.clear();
  EXPECT_EQ(use.act(OP_ACTION_RENDER, 5, 1), -1);
  EXPECT_EQ(use.host.calls(), (std::vector<std::string>{"get 0", "get 1", "free 1", "free 0"}));
  EXPECT_EQ(use.stretchedMask(), nullptr);

  vxtest::refuseAllocationsOf(0);
  uncompressResult = Z_OK;
  uncompressShortBy = 0;
  EXPECT_EQ(use.act(OP_ACTION_RENDER, 5, 1), 1) << "the next render tries again";
  EXPECT_NE(inflatedMask(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, TxKleckseFailureTest,
                         ::testing::Values(FailureCase{"AllocationRefused", true, Z_OK, 0},
                                           FailureCase{"StreamCorrupt", false, Z_DATA_ERROR, 0},
                                           FailureCase{"StreamShort", false, Z_OK, 1}),
                         [](const ::testing::TestParamInfo<FailureCase>& row) {
                           return row.param.name;
                         });

}  // namespace
