// The image reader: a good image read field by field, and every malformed
// variant refused with its own reason.
#include "wrapper/aoutImage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/wrapper/malformedImages.h"

namespace {

using vxtest::GoodImage;

TEST(AoutImageTest, ReadsEveryPartOfAGoodImage) {
  const GoodImage good;
  const std::vector<uint8_t> bytes = good.build();
  AoutImage image;
  ASSERT_EQ(aoutOpen(bytes.data(), bytes.size(), &image), nullptr);
  EXPECT_EQ(image.header.text, GoodImage::kTextSize);
  EXPECT_EQ(image.header.data, GoodImage::kDataSize);
  EXPECT_EQ(image.header.bss, GoodImage::kBssSize);
  EXPECT_EQ(image.text, bytes.data() + 32);
  EXPECT_EQ(image.data, bytes.data() + 32 + GoodImage::kTextSize);
  EXPECT_EQ(image.relocCount[AOUT_TEXT_RELOCS], good.builder.textRelocs.size());
  EXPECT_EQ(image.relocCount[AOUT_DATA_RELOCS], 3u);
  ASSERT_EQ(image.symbolCount, 7u);

  const AoutRelocation call = aoutRelocation(&image, AOUT_TEXT_RELOCS, 1);
  EXPECT_EQ(call.address, GoodImage::kCallOne + 5);
  EXPECT_EQ(call.symbolnum, 0u);
  EXPECT_TRUE(call.pcrel);
  EXPECT_TRUE(call.external);
  EXPECT_EQ(call.length, 2u);
  const AoutRelocation bss = aoutRelocation(&image, AOUT_DATA_RELOCS, 2);
  EXPECT_EQ(bss.symbolnum, AOUT_SEG_BSS);
  EXPECT_FALSE(bss.pcrel || bss.external);

  // The first name sits right after the string table's size word.
  const AoutSymbol first = aoutSymbol(&image, 0);
  EXPECT_EQ(first.strx, 4u);
  EXPECT_STREQ(aoutSymbolName(&image, &first), "_malloc");
  const AoutSymbol counter = aoutSymbol(&image, 2);
  EXPECT_EQ(counter.type, AOUT_TYPE_UNDEF_EXT);
  EXPECT_EQ(counter.value, 8u);
  const AoutSymbol entry = aoutSymbol(&image, 6);
  EXPECT_EQ(entry.type, AOUT_TYPE_TEXT_EXT);
  EXPECT_STREQ(aoutSymbolName(&image, &entry), "_GetOperatorInfo");
}

// A local field may point at the very end of its segment (one past its last
// object), and a pc-relative one is checked by the target it was made from.
TEST(AoutImageTest, AcceptsLocalTargetsAtTheirSegmentsEnds) {
  GoodImage good;
  vxtest::ImageBuilder& b = good.builder;
  const uint32_t bssEnd = GoodImage::kTextSize + GoodImage::kDataSize + GoodImage::kBssSize;
  std::memcpy(b.data.data() + 4, &GoodImage::kTextSize, 4);  // data start
  std::memcpy(b.data.data() + 8, &bssEnd, 4);
  const uint32_t toTextEnd = GoodImage::kTextSize - (GoodImage::kCallLocal + 1 + 4);
  std::memcpy(b.text.data() + GoodImage::kCallLocal + 1, &toTextEnd, 4);
  const std::vector<uint8_t> bytes = good.build();
  AoutImage image;
  EXPECT_EQ(aoutOpen(bytes.data(), bytes.size(), &image), nullptr);
}

TEST(AoutImageTest, AcceptsAnImageWithoutSymbolsOrStringTable) {
  vxtest::ImageBuilder b;
  b.text = {0xC3};
  std::vector<uint8_t> bytes = b.build();
  bytes.resize(bytes.size() - 4);  // drop the empty string table
  AoutImage image;
  EXPECT_EQ(aoutOpen(bytes.data(), bytes.size(), &image), nullptr);
  EXPECT_EQ(image.symbolCount, 0u);
}

class MalformedImageTest : public ::testing::TestWithParam<vxtest::MalformedImage> {};

TEST_P(MalformedImageTest, IsRefusedWithItsReason) {
  const vxtest::MalformedImage& m = GetParam();
  AoutImage image;
  const char* error = aoutOpen(m.bytes.data(), m.bytes.size(), &image);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find(m.reason), std::string::npos) << error;
  EXPECT_EQ(image.text, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedImageTest, ::testing::ValuesIn(vxtest::malformedImages()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
