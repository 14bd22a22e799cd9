// vxhost as a process: renders whose Y4M output is parsed here, clip
// formats in (interlaced, 4:2:0, 4:4:4, PNG, standard input), bare module
// images run beside their plug-ins, and every bad input answered with exit
// status 2 and no file left behind.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "host/clips/png.h"
#include "host/clips/sheet.h"
#include "tests/host/cliSupport.h"

namespace {

using vxtest::headerOf;
using vxtest::parseY4m;
using vxtest::readFile;
using vxtest::sameBytes;
using vxtest::VxhostCli;
using vxtest::writeFile;
using vxtest::y4m;
using vxtest::Y4mFile;

// Reads the 32-bit word at byte offset `at` in host byte order. It uses memcpy rather than a
// pointer cast because `at` need not be aligned. The caller keeps `at + 4` within the string.
uint32_t wordOf(const std::string& bytes, size_t at) {
  uint32_t w;
  std::memcpy(&w, bytes.data() + at, 4);
  return w;
}

// The inverse of wordOf: the four bytes of `w` as they lie in memory, so a word written here reads
// back unchanged through wordOf.
std::string wordBytes(uint32_t w) { return std::string(reinterpret_cast<const char*>(&w), 4); }

// The a.out image with local symbols another tool chain might write (a unit
// marker, data, bss and absolute locals, debugger records) added after its
// own symbols, their names after its own strings.
std::string withLocalSymbols(std::string image) {
  // Each local is a name and the type byte its symbol record carries; every added record gets the
  // value 0.
  const struct {
    const char* name;
    uint8_t type;
  } locals[] = {{"unit.o", 0x04}, {"_table", 0x06}, {"_scratch", 0x08},
                {"_limit", 0x02}, {"unit.c", 0x64}, {"_GetOperatorInfo:F1", 0x24}};
  // The string table follows a 32-byte header and then the text, data, text relocations, data
  // relocations and symbols, whose byte counts are header words 1, 2, 6, 7 and 4, the layout
  // tinyImage below also writes.
  size_t symbolsEnd = 32;
  for (size_t field : {1, 2, 6, 7, 4}) symbolsEnd += wordOf(image, 4 * field);
  // The table opens with its own byte count, so a new name's offset is the table's size before the
  // name is appended: the first local's name lands where the old table ended.
  std::string strings = image.substr(symbolsEnd);
  std::string records;
  for (const auto& local : locals) {
    // Each record is 12 bytes: the name's offset in the table, the type byte with three fixed
    // bytes, and a zero value word. The six locals add 72 bytes.
    records += wordBytes(static_cast<uint32_t>(strings.size())) +
               std::string{static_cast<char>(local.type), 0, 1, 0} + wordBytes(0);
    strings += std::string(local.name) + '\0';
  }
  // Rewrites the leading count so it covers the appended names; a reader bounding names by it
  // would otherwise find them past the table's end.
  strings.replace(0, 4, wordBytes(static_cast<uint32_t>(strings.size())));
  // Header word 4 (offset 16) is the symbols' byte count. It grows by the 72 record bytes so the
  // new records are read as symbols and the string table is still found right after them.
  image.replace(16, 4, wordBytes(wordOf(image, 16) + static_cast<uint32_t>(records.size())));
  // The new records go straight after the image's own symbols and before the string table, so
  // every earlier offset into the table stays valid.
  return image.substr(0, symbolsEnd) + records + strings;
}

// Drops the line naming the file an operator was loaded from.
std::string withoutOrigin(const std::string& description) {
  // If the origin line is present, everything from its two leading spaces through its newline is
  // cut out, and the lines on either side are joined.
  size_t at = description.find("  loaded from: ");
  if (at == std::string::npos) return description;
  return description.substr(0, at) + description.substr(description.find('\n', at) + 1);
}

// Every bare image the build made, by operator name.
std::vector<std::string> builtImages() {
  std::vector<std::string> names;
  // A directory that cannot be opened yields no names; the caller's ASSERT_FALSE(names.empty())
  // then reports it.
  DIR* d = opendir(VX_IMAGE_DIR);
  while (dirent* e = d ? readdir(d) : nullptr) {
    std::string name = e->d_name;
    size_t dot = name.rfind(".aout");
    // Keeps only names ending in ".aout". rfind finds the last occurrence, and the length check
    // requires it to be the suffix, so a name like "a.aout.bak" is skipped.
    if (dot != std::string::npos && dot + 5 == name.size()) names.push_back(name.substr(0, dot));
  }
  if (d) closedir(d);
  // Sorted so the tests meet the operators in a fixed order, whatever order readdir returns.
  std::sort(names.begin(), names.end());
  return names;
}

// A PNG of a signature, an IHDR declaring `width` x `height` (8-bit RGB) and
// an IEND: enough for a reader to learn the size, no pixels.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
  // PNG stores lengths, sizes and CRCs big-endian, most significant byte first, whatever the
  // host's byte order.
  const auto big = [](uint32_t w) {
    return std::string{static_cast<char>(w >> 24), static_cast<char>(w >> 16),
                       static_cast<char>(w >> 8), static_cast<char>(w)};
  };
  const auto chunk = [&](const std::string& type, const std::string& body) {
    const std::string typed = type + body;
    // A chunk's CRC covers its type and body but not its length word.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return big(static_cast<uint32_t>(body.size())) + typed + big(static_cast<uint32_t>(crc));
  };
  // The IHDR body is width and height, then bit depth 8, colour type 2 for RGB, and zero
  // compression, filter and interlace methods. No IDAT follows, so only the declared size can be
  // judged.
  return "\x89PNG\r\n\x1a\n" +
         chunk("IHDR", big(width) + big(height) + std::string{8, 2, 0, 0, 0}) + chunk("IEND", "");
}

TEST_F(VxhostCli, RendersBuiltinClipsToAParsableY4m) {
  // Three interlaced frames of 64x32 are six fields. --quiet keeps progress off standard error.
  ASSERT_EQ(run("render tx_pixels --from bars --to checkerboard --size 64x32 --frames 3 "
                "-o out.y4m --quiet"),
            0)
      << err_;
  // 64 * 32 * 2 is one 4:2:2 frame: a full luma plane and two chroma planes of half width.
  Y4mFile out = parseY4m(readFile(path("out.y4m")), 64 * 32 * 2);
  EXPECT_EQ(out.header, "YUV4MPEG2 W64 H32 F25:1 It A59:54 C422");
  EXPECT_EQ(out.frames.size(), 3u);  // 6 fields, woven in pairs
  // --last 6: seven fields; the last frame is completed from its one field.
  ASSERT_EQ(
      run("render tx_pixels --from bars --to bars --size 64x32 --frames 3 --last 6 -o out.y4m -q"),
      0)
      << err_;
  // --last 6 renders fields 0 through 6. Seven fields weave into three full frames and a fourth
  // holding one field, so four frames.
  EXPECT_EQ(parseY4m(readFile(path("out.y4m")), 64 * 32 * 2).frames.size(), 4u);
  // Only the requested output is left in the working directory.
  EXPECT_EQ(files(), std::vector<std::string>{"out.y4m"});
}

TEST_F(VxhostCli, SheetAndDemoPictures) {
  ASSERT_EQ(run("render tx_pixels --from bars --to checkerboard --size 64x32 --frames 2 "
                "-o out.y4m --sheet sheet.png -q"),
            0)
      << err_;
  vxhost::RgbImage sheet;
  std::string error;
  ASSERT_TRUE(vxhost::readPng(path("sheet.png"), &sheet, &error)) << error;
  // Five frame-shaped thumbnails (64 x 32 fields shown as 64 x 64) side by side.
  EXPECT_GT(sheet.width, 5 * 64);
  EXPECT_GT(sheet.height, 64);

  // Without --quiet, the demo prints the operators it renders, tx_pixels among them.
  ASSERT_EQ(run("demo --out demo --size 64x32 --frames 2"), 0) << err_;
  EXPECT_NE(out_.find("tx_pixels"), std::string::npos) << out_;
  ASSERT_EQ(run("demo --out demo --size 64x32 --frames 2 --quiet"), 0) << err_;
  // With --quiet neither stream gets anything.
  EXPECT_EQ(out_ + err_, "");
  vxhost::RgbImage overview;
  EXPECT_TRUE(vxhost::readPng(path("demo/overview.png"), &overview, &error)) << error;
  EXPECT_TRUE(vxhost::readPng(path("demo/tx_pixels.png"), &sheet, &error)) << error;
  // The demo writes an overview and, for each operator, a sheet and a clip. Two 64x32 frames were
  // asked for, and the clip must hold exactly two.
  EXPECT_EQ(parseY4m(readFile(path("demo/tx_pixels.y4m")), 64 * 32 * 2).frames.size(), 2u);
}

// A transition from a clip into itself leaves every output field equal to
// input 0's: the clip must come back byte for byte through split and weave.
TEST_F(VxhostCli, FieldsSplitAndWovenBackUnchanged) {
  // Progressive, top-field-first and bottom-field-first headers: each must survive splitting into
  // fields and weaving back.
  for (const char* mode : {"Ip", "It", "Ib"}) {
    // Three 48x20 4:2:2 frames of 1920 bytes each. The header gives its rate and aspect, and the
    // whole output, header included, must equal the input byte for byte.
    std::string in =
        y4m(std::string("YUV4MPEG2 W48 H20 F30000:1001 ") + mode + " A1:1 C422", 48 * 20 * 2, 3);
    writeFile(path("in.y4m"), in);
    ASSERT_EQ(run("render tx_pixels --from in.y4m --to in.y4m -o out.y4m"), 0)
        << mode << ": " << err_;
    EXPECT_TRUE(sameBytes(readFile(path("out.y4m")), in)) << mode;
  }
}

TEST_F(VxhostCli, ChromaFormatsConvertedTo422) {
  // Frame sizes: 4:2:0 is w*h*3/2 = 192 bytes, 4:2:2 is w*h*2 = 256, and 4:4:4 is w*h*3 = 384.
  const int w = 16, h = 8;
  // 4:2:0 progressive: chroma row j serves luma rows 2j and 2j + 1.
  std::string in420 = y4m("YUV4MPEG2 W16 H8 Ip C420jpeg", w * h * 3 / 2, 1);
  writeFile(path("in420.y4m"), in420);
  // --last 1 asks for two fields, which a progressive output writes as two frames.
  ASSERT_EQ(run("render tx_pixels --from in420.y4m --to in420.y4m --last 1 -o out.y4m"), 0) << err_;
  Y4mFile out = parseY4m(readFile(path("out.y4m")), w * h * 2);
  ASSERT_EQ(out.frames.size(), 2u);  // a use has at least two fields
  // The input header gave no F or A, so the output carries the defaults F25:1 and A0:0, while Ip
  // is kept.
  EXPECT_EQ(out.header, "YUV4MPEG2 W16 H8 F25:1 Ip A0:0 C422");
  // Pixel data begins after the first "FRAME\n" marker, which is six bytes long.
  const std::string src = in420.substr(in420.find("FRAME\n") + 6);
  for (int plane = 0; plane < 2; ++plane) {
    for (int y = 0; y < h; ++y) {
      // The output's U plane starts at w*h and its V plane w*h/2 later, in rows of w/2 bytes.
      // Source planes hold w*h/4 bytes, and each source row serves two output rows. For example, V
      // row 5 reads output offset 128 + 64 + 40 = 232 and source offset 128 + 32 + 16 = 176, which
      // is source row 2.
      EXPECT_TRUE(sameBytes(out.frames[0].substr(w * h + plane * w * h / 2 + y * w / 2, w / 2),
                            src.substr(w * h + plane * w * h / 4 + (y / 2) * w / 2, w / 2)))
          << "plane " << plane << " row " << y;
    }
  }
  // 4:2:0 interlaced: each field takes its chroma from its own lines.
  std::string in420i = y4m("YUV4MPEG2 W16 H8 It C420mpeg2", w * h * 3 / 2, 1);
  writeFile(path("in420i.y4m"), in420i);
  ASSERT_EQ(run("render tx_pixels --from in420i.y4m --to in420i.y4m -o out.y4m"), 0) << err_;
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
  ASSERT_EQ(run("render tx_pixels --from in444.y4m --to in444.y4m --last 1 -o out.y4m"), 0) << err_;
  out = parseY4m(readFile(path("out.y4m")), w * h * 2);
  const std::string src444 = in444.substr(in444.find("FRAME\n") + 6);
  // Casting to uint8_t makes bytes above 127 add up as 128..255 rather than as negative chars.
  auto byte = [](const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); };
  for (int i = 0; i < w * h / 2; ++i) {
    // Averaging horizontal pairs halves each 4:4:4 chroma row to 4:2:2 width. The +1 rounds halves
    // up, so samples 3 and 4 give 4. Only the first w*h/2 output chroma bytes, the U plane, are
    // checked.
    int mean = (byte(src444, w * h + 2 * i) + byte(src444, w * h + 2 * i + 1) + 1) / 2;
    ASSERT_EQ(byte(out.frames[0], w * h + i), mean) << i;
  }
}

// A still with red even lines and blue odd lines comes back as the same
// frame every time: its two fields alternate in their own places.
TEST_F(VxhostCli, PngStillIsRepeatedForEveryField) {
  vxhost::RgbImage lines(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) lines.at(x, y)[y % 2 == 0 ? 0 : 2] = 255;
  std::string error;
  ASSERT_TRUE(vxhost::writePng(path("in.png"), lines, &error)) << error;
  // --last 5 gives six fields, three interlaced frames, all supplied by the one still.
  ASSERT_EQ(run("render tx_pixels --from in.png --to in.png --last 5 -o out.y4m"), 0) << err_;
  Y4mFile out = parseY4m(readFile(path("out.y4m")), 16 * 8 * 2);
  // Unlike the 64x32 built-in clips, which get 59:54, the still's header has square pixels, A1:1.
  EXPECT_EQ(out.header, "YUV4MPEG2 W16 H8 F25:1 It A1:1 C422");
  ASSERT_EQ(out.frames.size(), 3u);
  // BT.601 limited range: red is Y 81, U 90, V 240; blue Y 41, U 240, V 110.
  std::string y, u, v;
  // The expected frame: luma rows of 16 bytes and chroma rows of 8, since 4:2:2 halves the width.
  // The planes are appended Y, U, V.
  for (int row = 0; row < 8; ++row) {
    bool red = row % 2 == 0;
    y += std::string(16, red ? '\x51' : '\x29');
    u += std::string(8, red ? '\x5A' : '\xF0');
    v += std::string(8, red ? '\xF0' : '\x6E');
  }
  // Every frame is identical: the same two fields come back in the same places.
  for (const std::string& frame : out.frames) EXPECT_TRUE(sameBytes(frame, y + u + v));
}

// Stills wider than 1024 or taller than 576 are high definition: BT.709
// unless --matrix says otherwise.
TEST_F(VxhostCli, HighDefinitionStillsUseBt709) {
  // 1026 is two past the 1024 width limit, so the still counts as high definition; two rows keep
  // the files small.
  vxhost::RgbImage red(1026, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 1026; ++x) red.at(x, y)[0] = 255;
  std::string error;
  ASSERT_TRUE(vxhost::writePng(path("in.png"), red, &error)) << error;
  const struct {
    const char* matrix;
    char y, u;
  } cases[] = {
      {"", '\x3F', '\x66'}, {" --matrix 709", '\x3F', '\x66'}, {" --matrix=601", '\x51', '\x5A'}};
  for (const auto& c : cases) {
    ASSERT_EQ(
        run(std::string("render tx_pixels --from in.png --to in.png --progressive -o out.y4m") +
            c.matrix),
        0)
        << err_;
    // The output is progressive, so each of the two fields of the default use is its own frame.
    Y4mFile out = parseY4m(readFile(path("out.y4m")), 1026 * 2 * 2);
    ASSERT_EQ(out.frames.size(), 2u) << c.matrix;
    // Offset 0 is the first luma byte. 1026*2 is the start of U, after a luma plane of 1026*2
    // bytes, and 1026*3 is the start of V, after a U plane of 1026 bytes. V is 0xF0 under both
    // matrices.
    EXPECT_EQ(out.frames[0][0], c.y) << c.matrix;
    EXPECT_EQ(out.frames[0][1026 * 2], c.u) << c.matrix;
    EXPECT_EQ(out.frames[0][1026 * 3], '\xF0') << c.matrix;
  }
}

// Built-in clips: square pixels at HD sizes, the PAL aspect at SD, and the
// rate --rate gives; a progressive output counts frames.
TEST_F(VxhostCli, BuiltinClipFormats) {
  // A 720-line built-in clip gets square pixels. One interlaced frame is two fields, and standard
  // error reports both counts.
  ASSERT_EQ(run("render fx_poweroff --from bars --size 1280x720 --frames 1 -o out.y4m"), 0) << err_;
  EXPECT_EQ(headerOf(readFile(path("out.y4m"))), "YUV4MPEG2 W1280 H720 F25:1 It A1:1 C422");
  EXPECT_NE(err_.find("2 fields (1 frames) written"), std::string::npos) << err_;
  // The option=value spelling is accepted just like a separate value. --progressive makes the
  // report count frames.
  ASSERT_EQ(run("render fx_poweroff --from=bars --size=64x32 --frames=2 --rate=30000:1001 "
                "--progressive -o out.y4m"),
            0)
      << err_;
  EXPECT_EQ(headerOf(readFile(path("out.y4m"))), "YUV4MPEG2 W64 H32 F30000:1001 Ip A1:1 C422");
  EXPECT_NE(err_.find("2 frames written"), std::string::npos) << err_;
  // 64x32 is standard definition, so the output has the PAL aspect 59:54 and the default rate
  // 25:1.
  ASSERT_EQ(run("render fx_poweroff --from bars --size 64x32 --frames 1 -o out.y4m"), 0) << err_;
  EXPECT_EQ(headerOf(readFile(path("out.y4m"))), "YUV4MPEG2 W64 H32 F25:1 It A59:54 C422");
}

TEST_F(VxhostCli, StandardInputAndOutput) {
  std::string in = y4m("YUV4MPEG2 W32 H16 It C422", 32 * 16 * 2, 2);
  writeFile(path("in.y4m"), in);
  // `-` stands for standard input in --from and for standard output in -o. The rendered clip
  // arrives in out_.
  ASSERT_EQ(run("render tx_pixels --from - --to in.y4m -o -", "in.y4m"), 0) << err_;
  // The header gains the defaults of the fields it left out.
  EXPECT_TRUE(sameBytes(out_, "YUV4MPEG2 W32 H16 F25:1 It A0:0 C422" + in.substr(in.find('\n'))));
  // Writing to standard output leaves no file behind.
  EXPECT_TRUE(files().empty());
}

TEST_F(VxhostCli, BadInputExitsWithTwoAndLeavesNoFile) {
  // in_good is 32x16 progressive. The next three files each differ from it in one respect (size,
  // interlace or rate) for the mismatch cases.
  writeFile(path("in_good.y4m"), y4m("YUV4MPEG2 W32 H16 Ip C422", 32 * 16 * 2, 2));
  writeFile(path("in_other.y4m"), y4m("YUV4MPEG2 W48 H16 Ip C422", 48 * 16 * 2, 2));
  writeFile(path("in_interlaced.y4m"), y4m("YUV4MPEG2 W32 H16 It C422", 32 * 16 * 2, 2));
  writeFile(path("in_garbage.y4m"), "this is not a clip\n");
  writeFile(path("in_truncated.y4m"),
            y4m("YUV4MPEG2 W32 H16 Ip C422", 32 * 16 * 2, 2).substr(0, 500));
  writeFile(path("in_deep.y4m"), y4m("YUV4MPEG2 W32 H16 Ip C422p10", 32 * 16 * 4, 1));
  writeFile(path("in_mono.y4m"), y4m("YUV4MPEG2 W32 H16 Ip Cmono", 32 * 16, 1));
  // The width is odd, but the frame body is sized as for 34 columns, so only the width is at
  // fault.
  writeFile(path("in_odd.y4m"), y4m("YUV4MPEG2 W33 H16 Ip C422", 34 * 16, 1));
  // 4096 is past the 4094 the message names, and 32768 lines is past the line limit.
  writeFile(path("in_wide.y4m"), y4m("YUV4MPEG2 W4096 H2 Ip C422", 4096 * 2 * 2, 1));
  writeFile(path("in_tall.y4m"), y4m("YUV4MPEG2 W2 H32768 Ip C422", 2 * 32768 * 2, 1));
  writeFile(path("in_rate.y4m"), y4m("YUV4MPEG2 W32 H16 F30:1 Ip C422", 32 * 16 * 2, 2));
  // The file is only a header. A 4094x65534 4:4:4 frame is refused by its size in MiB without any
  // frame being read.
  writeFile(path("in_huge.y4m"), "YUV4MPEG2 W4094 H65534 C444 It\n");
  // Control characters in the header must come back escaped as \x1b and \x07 in the message, not
  // printed raw.
  writeFile(path("in_escape.y4m"), "YUV4MPEG2 W32 H16 Ip C\x1b]0;owned\x07\n");
  // A file with a .mp4 suffix is answered with an ffmpeg command line converting it to
  // yuv4mpegpipe yuv422p.
  writeFile(path("in_clip.mp4"), "not looked at");
  writeFile(path("in_badrate.y4m"), y4m("YUV4MPEG2 W32 H16 Ip F25:1%n C422", 32 * 16 * 2, 1));
  writeFile(path("in_aspect.y4m"), y4m("YUV4MPEG2 W32 H16 Ip A1:x C422", 32 * 16 * 2, 1));
  // The IHDR declares a million by a thousand pixels with no pixel data. The refusal must name the
  // file.
  writeFile(path("in_huge.png"), pngHeaderOnly(1000000, 1000));
  // Each case with a piece of the one line it must print.
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"render tx_nothing", "unknown operator"},
      {"render tx_pixel --from bars --to bars", "did you mean tx_pixels?"},
      {"render tx_pixels --from in_missing.y4m --to bars", "cannot open in_missing.y4m"},
      {"render tx_pixels --from in_garbage.y4m --to bars", "ffmpeg -i in_garbage.y4m"},
      {"render tx_pixels --from in_clip.mp4 --to bars", "-f yuv4mpegpipe -pix_fmt yuv422p"},
      {"render tx_pixels --from in_truncated.y4m --to bars", "cut short in its first frame"},
      {"render tx_pixels --from in_deep.y4m --to bars", "8-bit"},
      {"render tx_pixels --from in_mono.y4m --to bars", "chroma format"},
      {"render tx_pixels --from in_odd.y4m --to bars", "odd width"},
      {"render tx_pixels --from in_wide.y4m --to bars", "4094"},
      {"render tx_pixels --from in_tall.y4m --to bars", "lines"},
      {"render tx_pixels --from in_huge.y4m --to bars", "MiB"},
      {"render tx_pixels --from in_escape.y4m --to bars", "C\\x1b]0;owned\\x07"},
      {"render tx_pixels --from in_good.y4m --to in_other.y4m", "scale="},
      {"render tx_pixels --from in_good.y4m --to in_interlaced.y4m", "--fields or --progressive"},
      {"render tx_pixels --from in_good.y4m --to in_rate.y4m", "frame rate"},
      {"render tx_pixels --from in_good.y4m --to bars --rate 30", "--rate"},
      {"render tx_pixels --from bars --to bars --rate 0:1", "--rate"},
      {"render tx_pixels --from in_good.y4m", "--to"},
      {"render tx_pixels --to bars", "--from"},
      {"render fx_poweroff --from in_good.y4m --to bars", "effect"},
      {"render tx_pixels --from in_good.y4m --to bars --area 0,0,33,16", "outside the 32x16 frame"},
      {"render tx_pixels --from in_good.y4m --to bars --area 0,0,0,16", "empty"},
      {"render tx_pixels --from in_interlaced.y4m --to bars --area 0,1,8,8", "even"},
      {"render tx_pixels --from in_good.y4m --to bars --area 1,2,3", "X,Y,W,H"},
      // 32-bit sums of these wrapped past the bounds check.
      {"render tx_pixels --from in_good.y4m --to bars --area 1073741840,0,1073745920,8",
       "outside the 32x16 frame"},
      {"render tx_pixels --from in_good.y4m --to bars --area 2147483647,0,1,1",
       "outside the 32x16 frame"},
      {"render tx_pixels --from in_good.y4m --to bars --area 4294967312,0,8,8", "0 to 2147483647"},
      {"render tx_pixels --from in_badrate.y4m --to bars", "bad frame rate"},
      {"render tx_pixels --from in_aspect.y4m --to bars", "bad pixel aspect"},
      {"render tx_pixels --from in_huge.png --to bars", "in_huge.png"},
      {"render tx_pixels --from in_good.y4m --to bars --param shape=3", "has no parameter"},
      {"render tx_pixels --from in_good.y4m --to bars --param blok-size=9", "block-size?"},
      {"render tx_pixels --from in_good.y4m --to bars --param block-size=26", "26"},
      {"render tx_pixels --from in_good.y4m --to bars --param block-size=big", "big"},
      // Numbers are digits with an optional minus: no spaces or plus at either end.
      {"render tx_pixels --from in_good.y4m --to bars --param 'block-size= 9'", "' 9'"},
      {"render tx_pixels --from in_good.y4m --to bars --param 'block-size=9 '", "'9 '"},
      {"render tx_pixels --from in_good.y4m --to bars --param block-size=+9", "+9"},
      {"render tx_pixels --from in_good.y4m --to bars --last ' 4'", "--last needs a number"},
      {"render tx_pixels --from in_good.y4m --to bars --last 0", "--last"},
      {"render tx_pixels --from in_good.y4m --to bars --last 4 --duration 2f", "--last"},
      {"render tx_pixels --from in_good.y4m --to bars --duration 1f", "two frames"},
      {"render tx_pixels --from in_good.y4m --to bars --offset soon", "--offset"},
      {"render tx_pixels --from in_good.y4m --to bars --bogus", "unknown option --bogus"},
      {"render tx_pixels --from in_good.y4m --to bars --sheet=x.png --quiet=1", "takes no value"},
      {"render tx_pixels --from bars --to bars --size 65x32", "odd width"},
      {"render tx_pixels --from - --to -", "standard input"},
      {"render tx_pixels --from bars --to bars -o in_good.mp4", "ffmpeg -i - in_good.mp4"},
      {"render tx_pixels --from bars --to bars --sheet in_good.y4m", "PNG"},
      {"render tx_pixels --from bars --to bars --sheet missing/out.png", "missing/out.png"},
      {"frobnicate", "unknown command"},
      {"rendr", "did you mean render?"},
  };
  for (const auto& c : cases) {
    // "-o out.y4m" is appended unless the case sets its own output, and "--sheet out.png" unless
    // it names a sheet, so every refusal is shown to come before either file is created.
    const std::string args =
        std::string(c.args) + (std::strstr(c.args, " -o ") ? "" : " -o out.y4m");
    const std::string sheet = std::strstr(c.args, "--sheet") ? "" : " --sheet out.png";
    EXPECT_EQ(run(args + sheet), 2) << args << ": " << err_;
    // Exactly one line on standard error, starting "vxhost: ".
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << args << ": " << err_;
    EXPECT_EQ(err_.rfind("vxhost: ", 0), 0u) << args << ": " << err_;
    EXPECT_NE(err_.find(c.says), std::string::npos) << args << ": " << err_;
    // The message, and so files().front(), is built only when the check fails, which is when
    // files() is not empty.
    EXPECT_TRUE(files().empty()) << args << ": left " << files().front();
  }
  // info takes no output options: alone, so that the operator lookup is what fails.
  EXPECT_EQ(run("info tx_nothing"), 2);
  EXPECT_NE(err_.find("unknown operator"), std::string::npos) << err_;
}

// --last takes up to 2^30 fields; the sheet's percentages of it must not wrap.
TEST(SheetFields, IndexesOfTheLargestUse) {
  // This is --last's largest value. 2^30 times 100 is fifty times the int32 maximum, so a
  // percentage of it cannot be formed as that product in 32 bits. 25 percent must give exactly
  // 2^28.
  const int32_t last = 1 << 30;
  EXPECT_EQ(vxhost::sheetFieldIndex(last, 0), 0);
  EXPECT_EQ(vxhost::sheetFieldIndex(last, 25), last / 4);
  EXPECT_EQ(vxhost::sheetFieldIndex(last, 100), last);
}

TEST_F(VxhostCli, OperatorFailureExitsWithOneNamingTheField) {
  const std::string plugin = VX_TEST_PLUGIN_DIR "/misbehavingPlugin.so";
  const std::string clips = " --from bars --to bars --size 32x16 --frames 2";
  // A failing operator exits with 1, not the 2 used for bad input, and its partial output is
  // removed. The two parameter values draw the two different messages checked here.
  EXPECT_EQ(run("render " + plugin + clips + " --param 1=4 -o out.y4m"), 1);
  EXPECT_NE(err_.find("failed to render field 0"), std::string::npos) << err_;
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(run("render " + plugin + clips + " --param 1=2 -o out.y4m"), 1);
  EXPECT_NE(err_.find("already given back"), std::string::npos) << err_;
  EXPECT_TRUE(files().empty());
}

TEST_F(VxhostCli, HelpForEveryCommand) {
  // Global help, per-command help and "help COMMAND" each print usage on standard output and exit
  // 0.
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
  // The list line pads the name to a column, then gives the kind, each parameter's range, and its
  // default in parentheses.
  EXPECT_NE(out_.find("tx_pixels      transition  block-size 8..25 (16)"), std::string::npos)
      << out_;
  ASSERT_EQ(run("info tx_pixels"), 0) << err_;
  // info includes the operator's identification string and describes the parameter range in words.
  EXPECT_NE(out_.find("$Id: pixels"), std::string::npos) << out_;
  EXPECT_NE(out_.find("8 to 25; default 16"), std::string::npos) << out_;
}

TEST_F(VxhostCli, InfoOfAnImageMatchesItsPlugin) {
  ASSERT_EQ(run("info tx_pixels"), 0) << err_;
  const std::string plugin = out_;
  // The same operator is loaded from its bare image. Its description must equal the plug-in's once
  // the "loaded from" line, where the two differ, is removed from both.
  ASSERT_EQ(run("info --image " VX_IMAGE_DIR "/tx_pixels.aout"), 0) << err_;
  EXPECT_NE(out_.find("loaded from: " VX_IMAGE_DIR "/tx_pixels.aout"), std::string::npos) << out_;
  EXPECT_EQ(withoutOrigin(out_), withoutOrigin(plugin));
  EXPECT_NE(out_.find("  block-size: "), std::string::npos) << out_;
}

// Each image run bare renders what its plug-in renders, random operators
// included (same seed); so does an image carrying extra local symbols.
TEST_F(VxhostCli, ImagesRenderLikeTheirPlugins) {
  const std::vector<std::string> names = builtImages();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    // Names starting fx_ are effects and refuse --to, as the fx_poweroff case in the bad-input
    // test shows. Transitions get zoneplate as their incoming clip.
    const std::string options = std::string(name.rfind("fx_", 0) == 0 ? "" : " --to zoneplate") +
                                " --from bars --size 64x32 --frames 2 --seed 7 -q -o out.y4m";
    ASSERT_EQ(run("render " + name + options), 0) << name << ": " << err_;
    const std::string plugin = readFile(path("out.y4m"));
    ASSERT_EQ(run("render --image " VX_IMAGE_DIR "/" + name + ".aout" + options), 0)
        << name << ": " << err_;
    EXPECT_TRUE(sameBytes(readFile(path("out.y4m")), plugin)) << name;
    // Only tx_pixels is also checked with extra local symbols.
    if (name != "tx_pixels") continue;
    writeFile(path("in_locals.aout"), withLocalSymbols(readFile(VX_IMAGE_DIR "/tx_pixels.aout")));
    ASSERT_EQ(run("render --image in_locals.aout" + options), 0) << err_;
    EXPECT_TRUE(sameBytes(readFile(path("out.y4m")), plugin)) << "with local symbols";
  }
}

TEST_F(VxhostCli, MalformedImageExitsWithTwoInOneLine) {
  const std::string good = readFile(VX_IMAGE_DIR "/tx_pixels.aout");
  // Dropping the last 40 bytes cuts into the string table at the image's end.
  writeFile(path("in_truncated.aout"), good.substr(0, good.size() - 40));
  // Replacing the first two bytes breaks the magic while the rest stays intact.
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
    // Nothing reaches standard output either.
    EXPECT_TRUE(out_.empty()) << args << ": " << out_;
    EXPECT_TRUE(files().empty()) << args << ": left " << files().front();
  }
  // The run is repeated without output options, only to read the reason given for the changed
  // magic.
  run("render --image in_magic.aout");
  EXPECT_NE(err_.find("wrong magic"), std::string::npos) << err_;
}

TEST_F(VxhostCli, UsageVersionAndInfo) {
  // With no arguments, usage goes to standard error and the exit status is 2.
  EXPECT_EQ(run(""), 2);
  EXPECT_NE(err_.find("usage: vxhost"), std::string::npos) << err_;
  EXPECT_EQ(run("--version"), 0);
  EXPECT_EQ(out_.rfind("vxhost ", 0), 0u) << out_;
  // Operator lookup ignores case. Without --tags, raw tag names and fields stay out of the
  // description.
  ASSERT_EQ(run("info TX_Pixels"), 0) << err_;
  EXPECT_NE(out_.find("inputs: --from (outgoing) and --to (incoming)"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("OP_TAG_ACTION"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("nameId"), std::string::npos) << out_;
  // --tags adds the raw tag names and fields.
  ASSERT_EQ(run("info tx_pixels --tags"), 0) << err_;
  EXPECT_NE(out_.find("OP_TAG_ACTION"), std::string::npos) << out_;
  EXPECT_NE(out_.find("nameId"), std::string::npos) << out_;
}

// Every contact sheet names the parameter settings it was made with.
TEST_F(VxhostCli, SheetsOfDifferentSettingsDiffer) {
  std::string sheets[2];
  for (int i = 0; i < 2; ++i) {
    // The two renders differ only in block-size, 8 against 9, with the same seed, one frame and a
    // 2x2 area.
    ASSERT_EQ(run("render tx_pixels --from bars --to bars --size 32x16 --frames 1 --seed 1 "
                  "--area 0,0,2,2 --param block-size=" +
                  std::to_string(8 + i) + " -o out.y4m --sheet out.png"),
              0)
        << err_;
    sheets[i] = readFile(path("out.png"));
  }
  // The sheets are compared as whole PNG files.
  EXPECT_TRUE(sheets[0] != sheets[1]) << "the two sheets are the same picture";
}

// A minimal image: `text`, then `data`, text relocations `relocs` (address,
// info), and one symbol: _GetOperatorInfo at text offset 0.
std::string tinyImage(const std::string& text, const std::string& data,
                      const std::vector<std::pair<uint32_t, uint32_t>>& relocs = {}) {
  // The string table opens with its byte count, 4 + 17 (the count word, sixteen letters and a
  // NUL), followed by the one name at offset 4.
  const std::string strings = wordBytes(4 + 17) + "_GetOperatorInfo" + '\0';
  std::string image;
  // The header words are: a magic, the text and data sizes, no bss, 12 bytes of symbols for the
  // one record, entry 0, 8 bytes per text relocation, and no data relocations.
  for (uint32_t w :
       {0x00640107u, static_cast<uint32_t>(text.size()), static_cast<uint32_t>(data.size()), 0u,
        12u, 0u, static_cast<uint32_t>(8 * relocs.size()), 0u})
    image += wordBytes(w);
  image += text + data;
  // Each relocation is an address word followed by an info word.
  for (const auto& [address, info] : relocs) image += wordBytes(address) + wordBytes(info);
  // The one symbol record: name offset 4, type byte 5 with three zero bytes, and value 0, the
  // start of the text.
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
    // Each image is refused with exit 2 and a one-line reason naming what the returned data got
    // wrong.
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
  // tx_across's choice list pointer is a relocated word in its data block.
  ASSERT_GT(wordOf(across, 28), 0u) << "tx_across has no data relocations";
  // Data starts after the 32-byte header and the text (word 1). The data relocations follow the
  // data (word 2) and text relocations (word 6). The first data relocation's address word is an
  // offset within data, which locates the word it relocates.
  const uint32_t dataAt = 32 + wordOf(across, 4);
  const uint32_t dataRelocsAt = dataAt + wordOf(across, 8) + wordOf(across, 24);
  const uint32_t relocatedWordAt = dataAt + wordOf(across, dataRelocsAt);
  const struct {
    const char* name;
    std::string image;
    uint32_t offset;
    uint32_t word;
    const char* reason;
  } cases[] = {
      {"length0", across, dataRelocsAt + 4, wordOf(across, dataRelocsAt + 4) & ~(3u << 25),
       "4 bytes"},
      {"farTarget", across, relocatedWordAt, 0x00100000, "target outside"},
      {"shrunkBss", across, 12, 0x20, "target outside"},
      {"hugeBss", pixels, 12, 0x3FFFFFF0, "64 MiB"},
  };
  for (const auto& c : cases) {
    std::string image = c.image;
    // Each case changes exactly one word in a copy of the image.
    image.replace(c.offset, 4, wordBytes(c.word));
    writeFile(path("in.aout"), image);
    // Both info and render must refuse the image with one line and leave no file.
    for (const char* command :
         {"info --image in.aout", "render --image in.aout --from bars --to bars -q -o out.y4m"}) {
      EXPECT_EQ(run(command), 2) << c.name << ", " << command << ": " << err_;
      EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << c.name << ": " << err_;
      EXPECT_NE(err_.find(c.reason), std::string::npos) << c.name << ": " << err_;
      EXPECT_TRUE(files().empty()) << c.name;
    }
  }
}
}  // namespace
