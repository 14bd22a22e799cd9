// Greyscale maps as the map parameters read them: PGM and PNG decode to
// their values, and every fault a file can have is one message saying what
// is wrong (and, read from a file, which file), never a crash.
#include "lib/greyMap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Header text followed by `pixels` bytes of `value`; the header's sizes need not match the byte
// count, so a fault case can carry too few or too many bytes, e.g. "P5 4 4 255\n" with 15 bytes is
// one short of 16.
Bytes pgm(const std::string& header, size_t pixels, uint8_t value = 7) {
  Bytes bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), pixels, value);
  return bytes;
}

// A PNG of the given format (PNG_FORMAT_GRAY, _LINEAR_Y, _RGB ...), every
// sample `value`.
Bytes png(uint32_t width, uint32_t height, uint32_t format, uint8_t value = 7) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // PNG_IMAGE_SIZE gives the sample bytes for the image's width, height and format at libpng's
  // default row stride.
  std::vector<uint8_t> samples(PNG_IMAGE_SIZE(image), value);
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the encoded size and stores it in `size`, which sizes
  // the real write below.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr));
  Bytes bytes(size);
  EXPECT_TRUE(
      png_image_write_to_memory(&image, bytes.data(), &size, 0, samples.data(), 0, nullptr));
  return bytes;
}

// decodeGreyMap is given the vector's data and length, so an empty vector reaches it as a zero
// length.
bool decode(const Bytes& bytes, vxmap::GreyMap* map, std::string* error) {
  return vxmap::decodeGreyMap(bytes.data(), bytes.size(), map, error);
}

TEST(GreyMap, DecodesPgmAndPngToTheirValues) {
  vxmap::GreyMap map;
  std::string error;
  // A comment line "# 3" sits between the magic and the sizes; the decoder must skip it, not read
  // its 3 as the width, leaving a 3 x 2 map.
  const Bytes withComment = {'P', '5', '\n', '#',  ' ', '3', '\n', '3', ' ', '2', '\n',
                             '2', '5', '5',  '\n', 0,   9,   255,  128, 1,   2};
  ASSERT_TRUE(decode(withComment, &map, &error)) << error;
  EXPECT_EQ(map.width, 3);
  EXPECT_EQ(map.height, 2);
  EXPECT_EQ(map.values, (Bytes{0, 9, 255, 128, 1, 2}));

  // maxval 15: scaled to 0..255, rounding to the nearest.
  const Bytes fifteen = {'P', '5', ' ', '4', ' ', '1', ' ', '1', '5', '\n', 0, 1, 7, 15};
  ASSERT_TRUE(decode(fifteen, &map, &error)) << error;
  EXPECT_EQ(map.values, (Bytes{0, 17, 119, 255}));

  ASSERT_TRUE(decode(png(5, 3, PNG_FORMAT_GRAY, 200), &map, &error)) << error;
  EXPECT_EQ(map.width, 5);
  EXPECT_EQ(map.height, 3);
  EXPECT_EQ(map.values, Bytes(15, 200));
}

// `name` names the generated test case; `says` is a substring the error message must contain.
struct BadMap {
  const char* name;
  Bytes bytes;
  const char* says;
};

class BadMaps : public ::testing::TestWithParam<BadMap> {};

TEST_P(BadMaps, AreRefusedWithWhatIsWrong) {
  vxmap::GreyMap map;
  std::string error;
  EXPECT_FALSE(decode(GetParam().bytes, &map, &error));
  // Only the substring is required, so a message may say more than `says`.
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// Half of a 64 x 64 PNG ends inside its data, which the decoder must report rather than crash on.
Bytes truncatedPng() {
  Bytes bytes = png(64, 64, PNG_FORMAT_GRAY);
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// Names come from BadMap::name through the lambda, so each must be unique and a valid test name.
// WidePgm carries too few bytes yet must be refused for its size, and HugeHeaderPgm's width cannot
// be held in an int.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadMaps,
    ::testing::Values(
        BadMap{"Empty", {}, "empty"}, BadMap{"NoMap", pgm("GIF89a", 10), "neither"},
        BadMap{"TextPgm", pgm("P2 2 2 255\n", 4), "P5"},
        BadMap{"TruncatedPgm", pgm("P5 4 4 255\n", 15), "truncated PGM: 15 of the 16"},
        BadMap{"LongerPgm", pgm("P5 4 4 255\n", 17), "1 bytes after"},
        BadMap{"SixteenBitPgm", pgm("P5 2 2 65535\n", 8), "16-bit"},
        BadMap{"OnePixelPgm", pgm("P5 1 1 255\n", 1), "one pixel"},
        BadMap{"NoPixelPgm", pgm("P5 0 4 255\n", 0), "no pixels"},
        BadMap{"WidePgm", pgm("P5 8193 2 255\n", 16), "8193 x 2 is larger than 8192 x 8192"},
        BadMap{"HugeHeaderPgm", pgm("P5 99999999999 2 255\n", 4), "header"},
        BadMap{"UnendedHeaderPgm", pgm("P5 4 4 255", 0), "header"},
        BadMap{"ValueAboveMaxval", pgm("P5 2 1 100\n", 2, 101), "above its maxval"},
        BadMap{"SixteenBitPng", png(4, 4, PNG_FORMAT_LINEAR_Y), "16-bit"},
        BadMap{"ColourPng", png(4, 4, PNG_FORMAT_RGB), "colour"},
        BadMap{"AlphaPng", png(4, 4, PNG_FORMAT_GA), "alpha"},
        BadMap{"OnePixelPng", png(1, 1, PNG_FORMAT_GRAY), "one pixel"},
        BadMap{"TallPng", png(2, 8200, PNG_FORMAT_GRAY), "larger than"},
        BadMap{"TruncatedPng", truncatedPng(), "PNG that cannot be read"}),
    [](const ::testing::TestParamInfo<BadMap>& bad) { return std::string(bad.param.name); });

TEST(GreyMap, FileMessagesNameTheFile) {
  vxmap::GreyMap map;
  std::string error;
  EXPECT_FALSE(vxmap::readGreyMap("/nonexistent/wipe.pgm", &map, &error));
  // Opening failures carry the system's error text after the quoted path.
  EXPECT_EQ(error, "file '/nonexistent/wipe.pgm': No such file or directory");

  const std::string path = ::testing::TempDir() + "greyMap_test_short.pgm";
  const Bytes bytes = pgm("P5 4 4 255\n", 3);
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  EXPECT_FALSE(vxmap::readGreyMap(path, &map, &error));
  // A file's decode message gets the same "file '<path>': " prefix.
  EXPECT_EQ(error, "file '" + path + "': a truncated PGM: 3 of the 16 bytes of a 4 x 4 map");
  std::remove(path.c_str());
}

}  // namespace
