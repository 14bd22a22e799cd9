// The records a host reads: tag words as bytes in memory and the i386
// offsets (the static assertions in the headers hold the sizes).
#include <gtest/gtest.h>

#include <cstring>

#include "operator/operator.h"
#include "yuv8/yuv8Types.h"

// Each tag word is stored little-endian: its distinguishing low byte comes first, then 'E', 'P'
// and 'O'.
TEST(OperatorLayout, TagWordsAreTheirBytesInMemory) {
  const uint32_t words[] = {OP_TAG_00,     OP_TAG_SINGLE_INPUT, OP_TAG_ACTION,
                            OP_TAG_PARAM4, OP_TAG_0D,           OP_TAG_IDENT};
  const uint8_t low[] = {0x00, 0x01, 0x03, 0x07, 0x0D, 0x10};
  for (size_t i = 0; i < 6; ++i) {
    uint8_t bytes[4];
    std::memcpy(bytes, &words[i], 4);
    EXPECT_EQ(bytes[0], low[i]);
    EXPECT_EQ(bytes[1], 'E');
    EXPECT_EQ(bytes[2], 'P');
    EXPECT_EQ(bytes[3], 'O');
  }
}

TEST(OperatorLayout, RequestFieldsAtTheirOffsets) {
  // The action is a 16-bit value at offset 0, and bytes 2 to 7 are filler (0xEE) that must not
  // leak into a field. lastField sits at offset 8 and fieldIndex at 12.
  uint8_t raw[16] = {3, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 25, 0, 0, 0, 12, 0, 0, 0};
  ActionRequest r;
  std::memcpy(&r, raw, sizeof r);
  EXPECT_EQ(r.action, OP_ACTION_RENDER);
  EXPECT_EQ(r.lastField, 25);
  EXPECT_EQ(r.fieldIndex, 12);
}

TEST(OperatorLayout, FieldImageSixteenBitFieldsAreSigned) {
  // After four zero bytes come six 16-bit fields: 0x02D0 is 720 and 0x0120 is 288, while 0xFFFF
  // reads as -1 because areaX is signed.
  uint8_t raw[16] = {0, 0, 0, 0, 0xD0, 0x02, 0x20, 0x01, 0xFF, 0xFF, 8, 0, 0x10, 0, 0x20, 0};
  FieldImage f;
  std::memcpy(&f, raw, sizeof f);
  EXPECT_EQ(f.width, 720);
  EXPECT_EQ(f.height, 288);
  EXPECT_EQ(f.areaX, -1);
  EXPECT_EQ(f.areaY, 8);
  EXPECT_EQ(f.areaWidth, 16);
  EXPECT_EQ(f.areaHeight, 32);
}
