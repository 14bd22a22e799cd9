// vxhost as a process over clips that do not fit what is asked of them: a
// clip of another field order, a bad frame anywhere, a last frame cut
// short, a placement past a clip's end, and clips past 4 GiB in the 32-bit
// program. Every refusal is exit status 2 with one line naming the clip
// and no file left behind.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "tests/host/cliSupport.h"

namespace {

using vxtest::framesOf;
using vxtest::parseY4m;
using vxtest::readFile;
using vxtest::sameBytes;
using vxtest::VxhostCli;
using vxtest::writeFile;
using vxtest::y4m;
using vxtest::Y4mFile;

// A command and a piece of the one line it must print.
struct Refusal {
  std::string command;  // shell words; vxhost(...) where it runs vxhost
  std::string says;
};

class VxhostClips : public VxhostCli {
 protected:
  // Each refusal exits with 2, one line naming what it says, no file left.
  void expectRefused(const std::vector<Refusal>& refusals) {
    for (const Refusal& r : refusals) {
      EXPECT_EQ(runShell(r.command), 2) << r.command << ": " << err_;
      EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << r.command << ": " << err_;
      EXPECT_NE(err_.find(r.says), std::string::npos) << r.command << ": " << err_;
      EXPECT_TRUE(files().empty()) << r.command << ": left " << files().front();
    }
  }
};

TEST_F(VxhostClips, ClipsOfAnotherFieldOrderAreRefused) {
  const std::string frame = "W32 H16 F25:1 A1:1 C422";
  writeFile(path("in_top.y4m"), y4m("YUV4MPEG2 It " + frame, 32 * 16 * 2, 2));
  writeFile(path("in_bottom.y4m"), y4m("YUV4MPEG2 Ib " + frame, 32 * 16 * 2, 2));
  writeFile(path("in_frames.y4m"), y4m("YUV4MPEG2 Ip " + frame, 32 * 16 * 2, 2));
  expectRefused({
      {vxhost("render tx_smoke --from in_top.y4m --to in_bottom.y4m -o out.y4m"),
       "in_top.y4m is top field first, in_bottom.y4m is bottom field first"},
      {vxhost("render tx_smoke --from in_bottom.y4m --to in_top.y4m -o out.y4m"), "field order"},
      // --fields splits a progressive clip top field first.
      {vxhost("render tx_smoke --fields --from in_frames.y4m --to in_bottom.y4m -o out.y4m"),
       "field order"},
  });
  // Built-in clips take the order of the clip beside them.
  ASSERT_EQ(run("render tx_smoke --from in_bottom.y4m --to bars -o out.y4m -q"), 0) << err_;
  EXPECT_EQ(vxtest::headerOf(readFile(path("out.y4m"))), "YUV4MPEG2 W32 H16 F25:1 Ib A1:1 C422");
}

// A frame whose header is not a frame's is an error wherever it lies and
// however the clip is read: counted whole, placed, up to --last, piped.
TEST_F(VxhostClips, ABadFrameIsAnErrorWhereverItLies) {
  std::string clip = y4m("YUV4MPEG2 W32 H16 F25:1 Ip C422", 32 * 16 * 2, 6);
  clip.replace(clip.find('\n') + 1 + 3 * (6 + 32 * 16 * 2), 5, "FRAMX");
  writeFile(path("in_bad.y4m"), clip);
  const std::string effect = "render fx_poweroff -o out.y4m --sheet out.png ";
  expectRefused({
      {vxhost(effect + "--from in_bad.y4m"), "in_bad.y4m: frame 4 does not start with FRAME"},
      {vxhost(effect + "--from in_bad.y4m --offset 1f --duration 2f"), "in_bad.y4m: frame 4"},
      {vxhost(effect + "--from in_bad.y4m --last 4"), "in_bad.y4m: frame 4"},
      {"cat in_bad.y4m | " + vxhost(effect + "--from -"), "standard input: frame 4"},
      {"cat in_bad.y4m | " + vxhost(effect + "--from - --offset 1f --duration 2f"),
       "standard input: frame 4"},
  });
}

// A last frame cut short is left out, and a warning says so; a clip whose
// only frame is cut short has nothing to give.
TEST_F(VxhostClips, ALastFrameCutShortIsLeftOutWithAWarning) {
  const size_t bytes = 32 * 16 * 2;
  const std::string whole = y4m("YUV4MPEG2 W32 H16 F25:1 It C422", bytes, 4);
  writeFile(path("in_cut.y4m"), whole.substr(0, whole.size() - 100));
  writeFile(path("in_header.y4m"), whole.substr(0, whole.size() - bytes - 3));  // "FRA"
  const Y4mFile in = parseY4m(whole, bytes);
  for (const std::string& command :
       {vxhost("render tx_pixels --from in_cut.y4m --to in_cut.y4m -o out.y4m"),
        "cat in_cut.y4m | " + vxhost("render tx_pixels --from - --to in_cut.y4m -o out.y4m"),
        vxhost("render tx_pixels --from in_header.y4m --to in_header.y4m -q -o out.y4m")}) {
    ASSERT_EQ(runShell(command), 0) << command << ": " << err_;
    EXPECT_NE(err_.find("vxhost: warning: "), std::string::npos) << command << ": " << err_;
    EXPECT_NE(err_.find("the last frame, 4, is cut short"), std::string::npos) << err_;
    EXPECT_NE(err_.find("left out"), std::string::npos) << err_;
    const Y4mFile out = parseY4m(readFile(path("out.y4m")), bytes);
    ASSERT_EQ(out.frames.size(), 3u) << command;
    for (size_t f = 0; f < 3; ++f) EXPECT_TRUE(sameBytes(out.frames[f], in.frames[f])) << f;
  }
  std::remove(path("out.y4m").c_str());
  writeFile(path("in_first.y4m"), whole.substr(0, whole.find('\n') + 500));
  expectRefused({{vxhost("render fx_poweroff --from in_first.y4m -o out.y4m"),
                  "in_first.y4m is cut short in its first frame"}});
}

// --offset and --duration: clean input 0 before, the operator's fields over
// the duration (as a use over just those fields renders them), the rest of
// the clip after; seconds and frames name the same span.
TEST_F(VxhostClips, PlacedUseFrameByFrame) {
  const size_t bytes = 32 * 16 * 2;
  const std::string header = "YUV4MPEG2 W32 H16 F25:1 It A1:1 C422";
  const std::string a = y4m(header, bytes, 10, 1), b = y4m(header, bytes, 8, 2);
  writeFile(path("in_a.y4m"), a);
  writeFile(path("in_b.y4m"), b);
  writeFile(path("in_a3.y4m"), framesOf(a, bytes, 3, 9));
  writeFile(path("in_a2.y4m"), framesOf(a, bytes, 2, 9));
  const Y4mFile inA = parseY4m(a, bytes), inB = parseY4m(b, bytes);

  // Transition over frames 3..6: a 0-2, the use, then b from its frame 4 on.
  ASSERT_EQ(run("render tx_pixels --from in_a3.y4m --to in_b.y4m --last 7 --seed 7 -o in_r.y4m"), 0)
      << err_;
  const Y4mFile used = parseY4m(readFile(path("in_r.y4m")), bytes);
  for (const char* placement : {"--offset 3f --duration 4f", "--offset 0.12 --duration=0.16"}) {
    ASSERT_EQ(run("render tx_pixels --from in_a.y4m --to in_b.y4m --seed 7 -o out.y4m " +
                  std::string(placement)),
              0)
        << err_;
    const Y4mFile out = parseY4m(readFile(path("out.y4m")), bytes);
    EXPECT_EQ(out.header, header);
    ASSERT_EQ(out.frames.size(), 3u + 8u) << placement;
    for (size_t f = 0; f < out.frames.size(); ++f) {
      const std::string& expected = f < 3   ? inA.frames[f]
                                    : f < 7 ? used.frames[f - 3]
                                            : inB.frames[f - 3];
      EXPECT_TRUE(sameBytes(out.frames[f], expected)) << placement << ", frame " << f;
    }
  }
  // An effect over frames 2..4 of a, the rest of a passing through.
  ASSERT_EQ(run("render fx_poweroff --from in_a2.y4m --last 5 -o in_r.y4m"), 0) << err_;
  const Y4mFile shaken = parseY4m(readFile(path("in_r.y4m")), bytes);
  ASSERT_EQ(run("render fx_poweroff --from in_a.y4m --offset 2f --duration 3f -o out.y4m"), 0)
      << err_;
  const Y4mFile out = parseY4m(readFile(path("out.y4m")), bytes);
  ASSERT_EQ(out.frames.size(), 10u);
  for (size_t f = 0; f < out.frames.size(); ++f) {
    const std::string& expected = f >= 2 && f < 5 ? shaken.frames[f - 2] : inA.frames[f];
    EXPECT_TRUE(sameBytes(out.frames[f], expected)) << "effect, frame " << f;
  }
}

// A placed use must lie inside its clips: no last frame is repeated to fill
// it, so no option can make a render grow past the clips. Files are
// measured up front; a pipe is refused where it ends.
TEST_F(VxhostClips, APlacementPastTheClipsIsRefusedWithTheirLengths) {
  const size_t bytes = 32 * 16 * 2;
  const std::string header = "YUV4MPEG2 W32 H16 F25:1 It A1:1 C422";
  writeFile(path("in_a.y4m"), y4m(header, bytes, 10, 1));
  writeFile(path("in_b.y4m"), y4m(header, bytes, 8, 2));
  const std::string tx = "render tx_pixels --sheet out.png -o out.y4m ";
  const std::string ab = tx + "--from in_a.y4m --to in_b.y4m ";
  expectRefused({
      {vxhost(ab + "--offset 100f"),
       "--offset 100f starts after the end of input 0: in_a.y4m has 10 frames"},
      {vxhost(ab + "--offset 10f --duration 2f"), "starts after the end of input 0"},
      {vxhost(ab + "--offset 8f --duration 4f"),
       "the use (--offset 8f, --duration 4f) runs past the end of input 0: it needs 12 frames, "
       "in_a.y4m has 10 frames"},
      {vxhost(ab + "--duration 9f"), "input 1: it needs 9 frames, in_b.y4m has 8 frames"},
      {vxhost("render fx_poweroff -o out.y4m --from in_a.y4m --offset 0.36 --duration 0.08"),
       "it needs 11 frames, in_a.y4m has 10 frames"},
      {vxhost(ab + "--offset 1f --duration 5f --to bars --frames 4"), "bars has 4 frames"},
      {"cat in_a.y4m | " + vxhost(tx + "--from - --to in_b.y4m --offset 100f --duration 4f"),
       "starts after the end of input 0: standard input has 10 frames"},
      {"cat in_b.y4m | " + vxhost(tx + "--from in_a.y4m --to - --duration 9f"),
       "standard input has 8 frames"},
      // Seconds are plain decimals: no hexadecimal, exponent or infinity.
      {vxhost(ab + "--offset 0x10"), "--offset needs seconds"},
      {vxhost(ab + "--offset 1e10"), "--offset needs seconds"},
      {vxhost(ab + "--duration inf"), "--duration needs seconds"},
  });
  // Up to the clips' ends exactly: a from frame 6, b's 8 frames after the use.
  ASSERT_EQ(run(ab + "--offset 6f --duration 4f -q"), 0) << err_;
  EXPECT_EQ(parseY4m(readFile(path("out.y4m")), bytes).frames.size(), 6u + 8u);
}

// The 32-bit program counts a clip past 4 GiB to its end: a sparse file of
// 1088 frames of 4 MiB, with a frame line at each frame's start.
TEST_F(VxhostClips, AClipPastFourGibibytesIsCountedToItsEnd) {
  const std::string header = "YUV4MPEG2 W2048 H1024 F25:1 Ip A1:1 C422\n";
  const off_t frameSize = 6 + 2048 * 1024 * 2;
  const int frames = 1088;
  const auto writeSparse = [&](const std::string& name, int badFrame) {
    const int fd = open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    for (int f = 0; f < frames; ++f) {
      const char* line = f + 1 == badFrame ? "FRAMX\n" : "FRAME\n";
      const off_t at = static_cast<off_t>(header.size()) + f * frameSize;
      ASSERT_EQ(pwrite(fd, line, 6, at), 6);
    }
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(header.size()) + frames * frameSize), 0);
    close(fd);
  };
  writeSparse("in_big.y4m", 0);
  writeSparse("in_bigbad.y4m", 1050);  // at 4.4 GB
  ASSERT_GT(frames * frameSize, off_t{1} << 32);
  expectRefused({
      {vxhost("render fx_poweroff -o out.y4m --from in_big.y4m --offset 1088f"),
       "in_big.y4m has 1088 frames"},
      {vxhost("render fx_poweroff -o out.y4m --from in_big.y4m --offset 1087f --duration 2f"),
       "it needs 1089 frames, in_big.y4m has 1088 frames"},
      {vxhost("render fx_poweroff -o out.y4m --from in_bigbad.y4m"),
       "in_bigbad.y4m: frame 1050 does not start with FRAME"},
  });
}

}  // namespace
