// A program that links the zlib anchor gets uncompress in its services table,
// reached through the stack-realigning entry point.
#include <gtest/gtest.h>
#include <zlib.h>

#include "wrapper/loaderServices.h"

TEST(ZlibServiceTest, BindsUncompressWhereZlibIsLinked) {
  const LoaderService* service = loaderFindService(loaderStandardServices(), "uncompress");
  ASSERT_NE(service, nullptr);
  ASSERT_NE(service->address, nullptr);
  const Bytef text[] = "a mask, a mask, a mask";
  Bytef packed[64];
  uLongf packedSize = sizeof packed;
  ASSERT_EQ(compress(packed, &packedSize, text, sizeof text), Z_OK);
  auto call = reinterpret_cast<int (*)(Bytef*, uLongf*, const Bytef*, uLong)>(service->address);
  Bytef out[64] = {};
  uLongf outSize = sizeof out;
  EXPECT_EQ(call(out, &outSize, packed, packedSize), Z_OK);
  ASSERT_EQ(outSize, sizeof text);
  EXPECT_STREQ(reinterpret_cast<const char*>(out), reinterpret_cast<const char*>(text));
}
