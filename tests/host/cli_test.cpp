// vxhost as a process: renders whose Y4M output is parsed here, clip
// formats in (interlaced, 4:2:0, 4:4:4, PNG, standard input), bare module
// images run beside their plug-ins, and every bad input answered with exit
// status 2 and no file left behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "host/clips/png.h"
#include "host/clips/sheet.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A Y4M stream with `frames` frames of random bytes of `frameBytes` each.
std::string y4m(const std::string& header, size_t frameBytes, int frames, uint32_t seed = 1) {
  std::mt19937 gen(seed);
  std::string s = header + "\n";
  for (int f = 0; f < frames; ++f) {
    s += "FRAME\n";
    for (size_t i = 0; i < frameBytes; ++i) s += static_cast<char>(16 + gen() % 220);
  }
  return s;
}

// Equal byte strings, or where they first differ (never the whole dump).
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << i;
}

uint32_t wordOf(const std::string& bytes, size_t at) {
  uint32_t w;
  std::memcpy(&w, bytes.data() + at, 4);
  return w;
}

std::string wordBytes(uint32_t w) { return std::string(reinterpret_cast<const char*>(&w), 4); }

// The a.out image with local symbols another tool chain might write (a unit
// marker, data, bss and absolute locals, debugger records) added after its
// own symbols, their names after its own strings.
std::string withLocalSymbols(std::string image) {
  const struct {
    const char* name;
    uint8_t type;
  } locals[] = {{"unit.o", 0x04}, {"_table", 0x06}, {"_scratch", 0x08},
                {"_limit", 0x02}, {"unit.c", 0x64}, {"_GetOperatorInfo:F1", 0x24}};
  size_t symbolsEnd = 32;
  for (size_t field : {1, 2, 6, 7, 4}) symbolsEnd += wordOf(image, 4 * field);
  std::string strings = image.substr(symbolsEnd);
  std::string records;
  for (const auto& local : locals) {
    records += wordBytes(static_cast<uint32_t>(strings.size())) +
               std::string{static_cast<char>(local.type), 0, 1, 0} + wordBytes(0);
    strings += std::string(local.name) + '\0';
  }
  strings.replace(0, 4, wordBytes(static_cast<uint32_t>(strings.size())));
  image.replace(16, 4, wordBytes(wordOf(image, 16) + static_cast<uint32_t>(records.size())));
  return image.substr(0, symbolsEnd) + records + strings;
}

// Drops the line naming the file an operator was loaded from.
std::string withoutOrigin(const std::string& description) {
  size_t at = description.find("  loaded from: ");
  if (at == std::string::npos) return description;
  return description.substr(0, at) + description.substr(description.find('\n', at) + 1);
}

// Every bare image the build made, by operator name.
std::vector<std::string> builtImages() {
  std::vector<std::string> names;
  DIR* d = opendir(VX_IMAGE_DIR);
  while (dirent* e = d ? readdir(d) : nullptr) {
    std::string name = e->d_name;
    size_t dot = name.rfind(".aout");
    if (dot != std::string::npos && dot + 5 == name.size()) names.push_back(name.substr(0, dot));
  }
  if (d) closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// A PNG of a signature, an IHDR declaring `width` x `height` (8-bit RGB) and
// an IEND: enough for a reader to learn the size, no pixels.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
  const auto big = [](uint32_t w) {
    return std::string{static_cast<char>(w >> 24), static_cast<char>(w >> 16),
                       static_cast<char>(w >> 8), static_cast<char>(w)};
  };
  const auto chunk = [&](const std::string& type, const std::string& body) {
    const std::string typed = type + body;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return big(static_cast<uint32_t>(body.size())) + typed + big(static_cast<uint32_t>(crc));
  };
  return "\x89PNG\r\n\x1a\n" +
         chunk("IHDR", big(width) + big(height) + std::string{8, 2, 0, 0, 0}) + chunk("IEND", "");
}

struct Y4mFile {
  std::string header;
  std::vector<std::string> frames;
};

// Splits a written stream into its header line and frames of `frameBytes`.
Y4mFile parseY4m(const std::string& bytes, size_t frameBytes) {
  Y4mFile file;
  size_t at = bytes.find('\n');
  if (at == std::string::npos) return file;
  file.header = bytes.substr(0, at);
  ++at;
  while (at < bytes.size()) {
    EXPECT_EQ(bytes.compare(at, 6, "FRAME\n"), 0);
    at += 6;
    EXPECT_LE(at + frameBytes, bytes.size());
    file.frames.push_back(bytes.substr(at, frameBytes));
    at += frameBytes;
  }
  return file;
}

class VxhostCli : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vxhost_cli_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs vxhost with `args` (shell words) in the test's folder.
  int run(const std::string& args, const std::string& input = "") {
    std::string command = "cd " + dir_ +
                          " && " VX_SOURCE_DIR "/scripts/run32 " VX_BIN_DIR "/vxhost " + args +
                          (input.empty() ? "" : " <" + input) + " >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    out_ = readFile(path("stdout.txt"));
    err_ = readFile(path("stderr.txt"));
    std::remove(path("stdout.txt").c_str());
    std::remove(path("stderr.txt").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Names in the test's folder, other than the inputs a test wrote.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != ".." && name.rfind("in", 0) != 0) names.push_back(name);
    }
    closedir(d);
    return names;
  }

  std::string dir_, out_, err_;
};

TEST_F(VxhostCli, RendersBuiltinClipsToAParsableY4m) {
  ASSERT_EQ(run("render tx_pixels --size 64x32 --frames 3 -o out.y4m --quiet"), 0) << err_;
  Y4mFile out = parseY4m(readFile(path("out.y4m")), 64 * 32 * 2);
  EXPECT_EQ(out.header, "YUV4MPEG2 W64 H32 F25:1 It A59:54 C422");
  EXPECT_EQ(out.frames.size(), 3u);  // 6 fields, woven in pairs
  // --last 6: seven fields; the last frame is completed from its one field.
  ASSERT_EQ(run("render tx_pixels --size 64x32 --frames 3 --last 6 -o out.y4m -q"), 0) << err_;
  EXPECT_EQ(parseY4m(readFile(path("out.y4m")), 64 * 32 * 2).frames.size(), 4u);
  EXPECT_EQ(files(), std::vector<std::string>{"out.y4m"});
}

TEST_F(VxhostCli, SheetAndDemoPictures) {
  ASSERT_EQ(run("render tx_pixels --size 64x32 --frames 2 -o out.y4m --sheet sheet.png -q"), 0)
      << err_;
  vxhost::RgbImage sheet;
  std::string error;
  ASSERT_TRUE(vxhost::readPng(path("sheet.png"), &sheet, &error)) << error;
  // Five frame-shaped thumbnails (64 x 32 fields shown as 64 x 64) side by side.
  EXPECT_GT(sheet.width, 5 * 64);
  EXPECT_GT(sheet.height, 64);

  ASSERT_EQ(run("demo --out demo --size 64x32 --frames 2 --quiet"), 0) << err_;
  EXPECT_NE(out_.find("tx_pixels"), std::string::npos) << out_;
  vxhost::RgbImage overview;
  EXPECT_TRUE(vxhost::readPng(path("demo/overview.png"), &overview, &error)) << error;
  EXPECT_TRUE(vxhost::readPng(path("demo/tx_pixels.png"), &sheet, &error)) << error;
  EXPECT_EQ(parseY4m(readFile(path("demo/tx_pixels.y4m")), 64 * 32 * 2).frames.size(), 2u);
}

// An empty area leaves every output field equal to input 0's: the clip must
// come back byte for byte through split and weave.
TEST_F(VxhostCli, FieldsSplitAndWovenBackUnchanged) {
  for (const char* mode : {"Ip", "It", "Ib"}) {
    std::string in =
        y4m(std::string("YUV4MPEG2 W48 H20 F30000:1001 ") + mode + " A1:1 C422", 48 * 20 * 2, 3);
    writeFile(path("in.y4m"), in);
    ASSERT_EQ(run("render tx_pixels --from in.y4m --to checkerboard --frames 1 --area 0,0,0,0 "
                  "-o out.y4m"),
              0)
        << mode << ": " << err_;
    EXPECT_TRUE(sameBytes(readFile(path("out.y4m")), in)) << mode;
  }
}

TEST_F(VxhostCli, ChromaFormatsConvertedTo422) {
  const int w = 16, h = 8;
  // 4:2:0 progressive: chroma row j serves luma rows 2j and 2j + 1.
  std::string in420 = y4m("YUV4MPEG2 W16 H8 Ip C420jpeg", w * h * 3 / 2, 1);
  writeFile(path("in420.y4m"), in420);
  ASSERT_EQ(run("render tx_pixels --from in420.y4m --frames 1 --area 0,0,0,0 -o out.y4m"), 0)
      << err_;
  Y4mFile out = parseY4m(readFile(path("out.y4m")), w * h * 2);
  ASSERT_EQ(out.frames.size(), 2u);  // a use has at least two fields
  EXPECT_EQ(out.header, "YUV4MPEG2 W16 H8 F25:1 Ip A0:0 C422");
  const std::string src = in420.substr(in420.find("FRAME\n") + 6);
  for (int plane = 0; plane < 2; ++plane) {
    for (int y = 0; y < h; ++y) {
      EXPECT_TRUE(sameBytes(out.frames[0].substr(w * h + plane * w * h / 2 + y * w / 2, w / 2),
                            src.substr(w * h + plane * w * h / 4 + (y / 2) * w / 2, w / 2)))
          << "plane " << plane << " row " << y;
    }
  }
  // 4:2:0 interlaced: each field takes its chroma from its own lines.
  std::string in420i = y4m("YUV4MPEG2 W16 H8 It C420mpeg2", w * h * 3 / 2, 1);
  writeFile(path("in420i.y4m"), in420i);
  ASSERT_EQ(run("render tx_pixels --from in420i.y4m --frames 1 --area 0,0,0,0 -o out.y4m"), 0)
      << err_;
  out = parseY4m(readFile(path("out.y4m")), w * h * 2);
  const std::string srci = in420i.substr(in420i.find("FRAME\n") + 6);
  for (int y = 0; y < h; ++y) {
    int chromaRow = ((y >> 1) & ~1) + (y & 1);
    EXPECT_TRUE(sameBytes(out.frames[0].substr(w * h + y * w / 2, w / 2),
                          srci.substr(w * h + chromaRow * w / 2, w / 2)))
        << "row " << y;
  }
  // 4:4:4: each chroma pair is the rounded mean of its two samples.
  std::string in444 = y4m("YUV4MPEG2 W16 H8 Ip C444", w * h * 3, 1);
  writeFile(path("in444.y4m"), in444);
  ASSERT_EQ(run("render tx_pixels --from in444.y4m --frames 1 --area 0,0,0,0 -o out.y4m"), 0)
      << err_;
  out = parseY4m(readFile(path("out.y4m")), w * h * 2);
  const std::string src444 = in444.substr(in444.find("FRAME\n") + 6);
  auto byte = [](const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); };
  for (int i = 0; i < w * h / 2; ++i) {
    int mean = (byte(src444, w * h + 2 * i) + byte(src444, w * h + 2 * i + 1) + 1) / 2;
    ASSERT_EQ(byte(out.frames[0], w * h + i), mean) << i;
  }
}

TEST_F(VxhostCli, PngStillIsRepeatedForEveryField) {
  vxhost::RgbImage red(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) red.at(x, y)[0] = 255;
  std::string error;
  ASSERT_TRUE(vxhost::writePng(path("in.png"), red, &error)) << error;
  ASSERT_EQ(
      run("render tx_pixels --from in.png --to zoneplate --frames 2 --area 0,0,0,0 -o out.y4m"), 0)
      << err_;
  Y4mFile out = parseY4m(readFile(path("out.y4m")), 16 * 8 * 2);
  EXPECT_EQ(out.header, "YUV4MPEG2 W16 H8 F25:1 It A1:1 C422");
  ASSERT_EQ(out.frames.size(), 2u);
  for (const std::string& frame : out.frames) {
    // BT.601 limited range: pure red is Y 81, U 90, V 240.
    EXPECT_TRUE(sameBytes(
        frame, std::string(128, '\x51') + std::string(64, '\x5A') + std::string(64, '\xF0')));
  }
}

TEST_F(VxhostCli, StandardInputAndOutput) {
  std::string in = y4m("YUV4MPEG2 W32 H16 It C422", 32 * 16 * 2, 2);
  writeFile(path("in.y4m"), in);
  ASSERT_EQ(run("render tx_pixels --from - --frames 1 --area 0,0,0,0 -o -", "in.y4m"), 0) << err_;
  // The header gains the defaults of the fields it left out.
  EXPECT_TRUE(sameBytes(out_, "YUV4MPEG2 W32 H16 F25:1 It A0:0 C422" + in.substr(in.find('\n'))));
  EXPECT_TRUE(files().empty());
}

TEST_F(VxhostCli, BadInputExitsWithTwoAndLeavesNoFile) {
  writeFile(path("in_good.y4m"), y4m("YUV4MPEG2 W32 H16 Ip C422", 32 * 16 * 2, 2));
  writeFile(path("in_other.y4m"), y4m("YUV4MPEG2 W48 H16 Ip C422", 48 * 16 * 2, 2));
  writeFile(path("in_interlaced.y4m"), y4m("YUV4MPEG2 W32 H16 It C422", 32 * 16 * 2, 2));
  writeFile(path("in_garbage.y4m"), "this is not a clip\n");
  writeFile(path("in_truncated.y4m"),
            y4m("YUV4MPEG2 W32 H16 Ip C422", 32 * 16 * 2, 2).substr(0, 1500));
  writeFile(path("in_deep.y4m"), y4m("YUV4MPEG2 W32 H16 Ip C422p10", 32 * 16 * 4, 1));
  writeFile(path("in_mono.y4m"), y4m("YUV4MPEG2 W32 H16 Ip Cmono", 32 * 16, 1));
  writeFile(path("in_odd.y4m"), y4m("YUV4MPEG2 W33 H16 Ip C422", 34 * 16, 1));
  writeFile(path("in_wide.y4m"), y4m("YUV4MPEG2 W4096 H2 Ip C422", 4096 * 2 * 2, 1));
  writeFile(path("in_tall.y4m"), y4m("YUV4MPEG2 W2 H32768 Ip C422", 2 * 32768 * 2, 1));
  writeFile(path("in_rate.y4m"), y4m("YUV4MPEG2 W32 H16 Ip F25:1%n C422", 32 * 16 * 2, 1));
  writeFile(path("in_aspect.y4m"), y4m("YUV4MPEG2 W32 H16 Ip A1:x C422", 32 * 16 * 2, 1));
  writeFile(path("in_huge.png"), pngHeaderOnly(1000000, 1000));
  const char* cases[] = {
      "render tx_nothing",
      "render tx_pixels --from in_missing.y4m",
      "render tx_pixels --from in_garbage.y4m",
      "render tx_pixels --from in_truncated.y4m",
      "render tx_pixels --from in_deep.y4m",
      "render tx_pixels --from in_mono.y4m",
      "render tx_pixels --from in_odd.y4m",
      "render tx_pixels --from in_wide.y4m",
      "render tx_pixels --from in_tall.y4m",
      "render tx_pixels --from in_good.y4m --to in_other.y4m",
      "render tx_pixels --from in_good.y4m --to in_interlaced.y4m",
      "render tx_pixels --from in_good.y4m --area 0,0,33,16",
      "render tx_pixels --from in_good.y4m --area 1,2,3",
      // 32-bit sums of these wrapped past the bounds check.
      "render tx_pixels --from in_good.y4m --area 1073741840,0,1073745920,8",
      "render tx_pixels --from in_good.y4m --area 2147483647,0,1,1",
      "render tx_pixels --from in_good.y4m --area 4294967312,0,8,8",
      "render tx_pixels --from in_rate.y4m",
      "render tx_pixels --from in_aspect.y4m",
      "render tx_pixels --from in_huge.png",
      "render tx_pixels --from in_good.y4m --param shape=3",
      "render tx_pixels --from in_good.y4m --param block-size=26",
      "render tx_pixels --from in_good.y4m --param block-size=big",
      "render tx_pixels --from in_good.y4m --last 0",
      "render tx_pixels --from in_good.y4m --bogus",
      "render tx_pixels --size 65x32",
      "render tx_pixels --from - --to -",
      "frobnicate",
  };
  for (const char* args : cases) {
    EXPECT_EQ(run(std::string(args) + " -o out.y4m --sheet out.png"), 2) << args << ": " << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << args << ": " << err_;
    EXPECT_EQ(err_.rfind("vxhost: ", 0), 0u) << args << ": " << err_;
    EXPECT_TRUE(files().empty()) << args << ": left " << files().front();
  }
  // info takes no output options: alone, so that the operator lookup is what fails.
  EXPECT_EQ(run("info tx_nothing"), 2);
  EXPECT_NE(err_.find("unknown operator"), std::string::npos) << err_;
}

// --last takes up to 2^30 fields; the sheet's percentages of it must not wrap.
TEST(SheetFields, IndexesOfTheLargestUse) {
  const int32_t last = 1 << 30;
  EXPECT_EQ(vxhost::sheetFieldIndex(last, 0), 0);
  EXPECT_EQ(vxhost::sheetFieldIndex(last, 25), last / 4);
  EXPECT_EQ(vxhost::sheetFieldIndex(last, 100), last);
}

TEST_F(VxhostCli, OperatorFailureExitsWithOneNamingTheField) {
  const std::string plugin = VX_TEST_PLUGIN_DIR "/misbehavingPlugin.so";
  EXPECT_EQ(run("render " + plugin + " --size 32x16 --frames 2 --param 1=4 -o out.y4m"), 1);
  EXPECT_NE(err_.find("failed to render field 0"), std::string::npos) << err_;
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(run("render " + plugin + " --size 32x16 --frames 2 --param 1=2 -o out.y4m"), 1);
  EXPECT_NE(err_.find("already given back"), std::string::npos) << err_;
  EXPECT_TRUE(files().empty());
}

TEST_F(VxhostCli, HelpForEveryCommand) {
  for (const char* args : {"--help", "help", "render --help", "demo --help", "list --help",
                           "info --help", "help render"}) {
    EXPECT_EQ(run(args), 0) << args;
    EXPECT_NE(out_.find("usage: vxhost"), std::string::npos) << args;
  }
  EXPECT_EQ(run("render --help"), 0);
  EXPECT_NE(out_.find("--param NAME=VALUE"), std::string::npos);
}

TEST_F(VxhostCli, ListAndInfoNameParametersInWords) {
  ASSERT_EQ(run("list"), 0) << err_;
  EXPECT_NE(out_.find("tx_pixels      transition  block-size 8..25 (16)"), std::string::npos)
      << out_;
  ASSERT_EQ(run("info tx_pixels"), 0) << err_;
  EXPECT_NE(out_.find("$Id: pixels"), std::string::npos) << out_;
  EXPECT_NE(out_.find("range 8 to 25; now 16"), std::string::npos) << out_;
}

TEST_F(VxhostCli, InfoOfAnImageMatchesItsPlugin) {
  ASSERT_EQ(run("info tx_pixels"), 0) << err_;
  const std::string plugin = out_;
  ASSERT_EQ(run("info --image " VX_IMAGE_DIR "/tx_pixels.aout"), 0) << err_;
  EXPECT_NE(out_.find("loaded from: " VX_IMAGE_DIR "/tx_pixels.aout"), std::string::npos) << out_;
  EXPECT_EQ(withoutOrigin(out_), withoutOrigin(plugin));
  EXPECT_NE(out_.find("parameter 1: block-size (range)"), std::string::npos) << out_;
}

// Each image run bare renders what its plug-in renders, random operators
// included (same seed); so does an image carrying extra local symbols.
TEST_F(VxhostCli, ImagesRenderLikeTheirPlugins) {
  const std::vector<std::string> names = builtImages();
  ASSERT_FALSE(names.empty());
  const std::string options = " --size 64x32 --frames 2 --seed 7 -q -o out.y4m";
  for (const std::string& name : names) {
    ASSERT_EQ(run("render " + name + options), 0) << name << ": " << err_;
    const std::string plugin = readFile(path("out.y4m"));
    ASSERT_EQ(run("render --image " VX_IMAGE_DIR "/" + name + ".aout" + options), 0)
        << name << ": " << err_;
    EXPECT_TRUE(sameBytes(readFile(path("out.y4m")), plugin)) << name;
    if (name != "tx_pixels") continue;
    writeFile(path("in_locals.aout"), withLocalSymbols(readFile(VX_IMAGE_DIR "/tx_pixels.aout")));
    ASSERT_EQ(run("render --image in_locals.aout" + options), 0) << err_;
    EXPECT_TRUE(sameBytes(readFile(path("out.y4m")), plugin)) << "with local symbols";
  }
}

TEST_F(VxhostCli, MalformedImageExitsWithTwoInOneLine) {
  const std::string good = readFile(VX_IMAGE_DIR "/tx_pixels.aout");
  writeFile(path("in_truncated.aout"), good.substr(0, good.size() - 40));
  writeFile(path("in_magic.aout"), "\x08\x01" + good.substr(2));
  writeFile(path("in_empty.aout"), "");
  const char* cases[] = {
      "render --image in_truncated.aout -o out.y4m --sheet out.png",
      "render --image in_magic.aout -o out.y4m",
      "render --image in_empty.aout -o out.y4m",
      "render --image in_missing.aout -o out.y4m",
      "render tx_pixels --image in_truncated.aout -o out.y4m",
      "info --image in_truncated.aout",
      "info --image in_magic.aout",
  };
  for (const char* args : cases) {
    EXPECT_EQ(run(args), 2) << args << ": " << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << args << ": " << err_;
    EXPECT_EQ(err_.rfind("vxhost: ", 0), 0u) << args << ": " << err_;
    EXPECT_TRUE(out_.empty()) << args << ": " << out_;
    EXPECT_TRUE(files().empty()) << args << ": left " << files().front();
  }
  run("render --image in_magic.aout");
  EXPECT_NE(err_.find("wrong magic"), std::string::npos) << err_;
}

// A minimal image: `text`, then `data`, text relocations `relocs` (address,
// info), and one symbol: _GetOperatorInfo at text offset 0.
std::string tinyImage(const std::string& text, const std::string& data,
                      const std::vector<std::pair<uint32_t, uint32_t>>& relocs = {}) {
  const std::string strings = wordBytes(4 + 17) + "_GetOperatorInfo" + '\0';
  std::string image;
  for (uint32_t w :
       {0x00640107u, static_cast<uint32_t>(text.size()), static_cast<uint32_t>(data.size()), 0u,
        12u, 0u, static_cast<uint32_t>(8 * relocs.size()), 0u})
    image += wordBytes(w);
  image += text + data;
  for (const auto& [address, info] : relocs) image += wordBytes(address) + wordBytes(info);
  return image + wordBytes(4) + std::string{5, 0, 0, 0} + wordBytes(0) + strings;
}

// What a loaded image's entry returns is checked before the host reads it.
TEST_F(VxhostCli, ImageWhoseTagListPointsOutsideIsRefused) {
  const std::string returnsDeadBeef = "\xB8\xEF\xBE\xAD\xDE\xC3";
  // mov eax, data ; ret, then a list whose identification is a raw 0x10.
  const std::string returnsData = "\xB8" + wordBytes(8) + "\xC3\x90\x90";
  const std::string identAt0x10 = wordBytes(0x4F504510) + wordBytes(0x10) + std::string(8, '\0');
  const struct {
    const char* name;
    std::string image;
    const char* reason;
  } cases[] = {
      {"deadbeef", tinyImage(returnsDeadBeef, ""), "tag list"},
      {"ident", tinyImage(returnsData, identAt0x10, {{1, 2u << 25 | 6}}), "identification"},
  };
  for (const auto& c : cases) {
    writeFile(path("in.aout"), c.image);
    EXPECT_EQ(run("info --image in.aout"), 2) << c.name << ": " << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << c.name << ": " << err_;
    EXPECT_NE(err_.find(c.reason), std::string::npos) << c.name << ": " << err_;
  }
}

// One changed word in a real image that the loader once accepted and the
// image or the host then went wrong on: each is refused before it runs.
TEST_F(VxhostCli, ImageWithOneHostileWordIsRefused) {
  const std::string pixels = readFile(VX_IMAGE_DIR "/tx_pixels.aout");
  const std::string across = readFile(VX_IMAGE_DIR "/tx_across.aout");
  ASSERT_GT(pixels.size(), 32u);
  ASSERT_GT(across.size(), 32u);
  const uint32_t dataAt = 32 + wordOf(pixels, 4);
  const uint32_t dataRelocsAt = dataAt + wordOf(pixels, 8) + wordOf(pixels, 24);
  const struct {
    const char* name;
    std::string image;
    uint32_t offset;
    uint32_t word;
    const char* reason;
  } cases[] = {
      {"length0", pixels, dataRelocsAt + 4, wordOf(pixels, dataRelocsAt + 4) & ~(3u << 25),
       "4 bytes"},
      {"farTarget", pixels, dataAt + 0x14, 0x00100000, "target outside"},
      {"shrunkBss", across, 12, 0x20, "target outside"},
      {"hugeBss", pixels, 12, 0x3FFFFFF0, "64 MiB"},
  };
  for (const auto& c : cases) {
    std::string image = c.image;
    image.replace(c.offset, 4, wordBytes(c.word));
    writeFile(path("in.aout"), image);
    for (const char* command : {"info --image in.aout", "render --image in.aout -q -o out.y4m"}) {
      EXPECT_EQ(run(command), 2) << c.name << ", " << command << ": " << err_;
      EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << c.name << ": " << err_;
      EXPECT_NE(err_.find(c.reason), std::string::npos) << c.name << ": " << err_;
      EXPECT_TRUE(files().empty()) << c.name;
    }
  }
}

}  // namespace
