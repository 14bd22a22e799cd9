// vxhost's outputs as a process: written where they lead (FIFOs, symlinks,
// a descriptor's link to a pipe), never destroyed, left whole or not at all
// when a write fails (every output flushed before any is put in place),
// and a write failure anywhere (the output, the sheet, the spool that keeps
// a piped clip) is an error that says why.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "tests/host/cliSupport.h"

namespace {

using vxtest::readFile;
using vxtest::sameBytes;
using vxtest::VxhostCli;
using vxtest::writeFile;
using vxtest::y4m;

// Shell words that run `command` with files limited to `bytes`: a longer
// write fails with EFBIG, as on a full disk (SIGXFSZ ignored, so the
// program sees the failure instead of being killed). Limits stay above
// 64 KiB: under emulation the emulator's own files must fit too.
std::string withFileLimit(size_t bytes, const std::string& command) {
  return "(trap '' XFSZ; prlimit --fsize=" + std::to_string(bytes) + " " + command + ")";
}

// Outputs are written where they lead and nothing is destroyed: a FIFO
// stays a FIFO, a symlink stays a link with its target written, a file is
// replaced (keeping its mode) only after a render that went well, and an
// output that is an input is refused with the input untouched.
TEST_F(VxhostCli, OutputsAreNeverDestroyed) {
  const std::string clips = "render tx_pixels --from bars --to zoneplate --size 32x16 --frames 2 ";
  ASSERT_EQ(run(clips + "-o in_expected.y4m"), 0) << err_;
  const std::string expected = readFile(path("in_expected.y4m"));

  ASSERT_EQ(mkfifo(path("out.fifo").c_str(), 0600), 0);
  std::string fifoCommand = "cd " + dir_ +
                            " && (cat out.fifo > got.y4m &) && " VX_SOURCE_DIR
                            "/scripts/run32 " VX_BIN_DIR "/vxhost " +
                            clips + "-q -o out.fifo";
  ASSERT_EQ(std::system(fifoCommand.c_str()), 0);
  struct stat st;
  ASSERT_EQ(lstat(path("out.fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  for (int wait = 0; wait < 100 && readFile(path("got.y4m")).size() < expected.size(); ++wait)
    usleep(20000);
  EXPECT_TRUE(sameBytes(readFile(path("got.y4m")), expected));

  ASSERT_EQ(mkdir(path("sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink("sub/real.y4m", path("link.y4m").c_str()), 0);  // dangling at first
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(run(clips + "-o link.y4m"), 0) << err_;
    ASSERT_EQ(lstat(path("link.y4m").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(sameBytes(readFile(path("sub/real.y4m")), expected)) << "round " << round;
  }

  writeFile(path("out.y4m"), "precious");
  ASSERT_EQ(chmod(path("out.y4m").c_str(), 0640), 0);
  const std::string failing =
      "render " VX_TEST_PLUGIN_DIR
      "/misbehavingPlugin.so --from bars --to bars --size 32x16 --param 1=4 ";
  EXPECT_EQ(run(failing + "-o out.y4m --sheet out.png"), 1);
  EXPECT_EQ(readFile(path("out.y4m")), "precious");
  EXPECT_EQ(run(clips + "-o out.y4m --sheet missing/out.png"), 2);
  EXPECT_EQ(readFile(path("out.y4m")), "precious");
  ASSERT_EQ(run(clips + "-o out.y4m"), 0) << err_;
  EXPECT_TRUE(sameBytes(readFile(path("out.y4m")), expected));
  ASSERT_EQ(stat(path("out.y4m").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  const std::string input = readFile(path("in_expected.y4m"));
  ASSERT_EQ(symlink("in_expected.y4m", path("in_link.y4m").c_str()), 0);
  for (const char* output : {"in_expected.y4m", "./in_expected.y4m", "in_link.y4m"}) {
    EXPECT_EQ(run("render tx_pixels --from in_expected.y4m --to bars -o " + std::string(output)), 2)
        << output;
    EXPECT_NE(err_.find("is the input"), std::string::npos) << err_;
    EXPECT_EQ(readFile(path("in_expected.y4m")), input) << output;
  }
  EXPECT_EQ(run("render fx_poweroff --from - -o in_expected.y4m", "in_expected.y4m"), 2);
  EXPECT_EQ(readFile(path("in_expected.y4m")), input);
  std::vector<std::string> left = files();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"got.y4m", "link.y4m", "out.fifo", "out.y4m", "sub"}));
}

// A render stopped by a signal while its output is open leaves no file.
TEST_F(VxhostCli, KilledRenderLeavesNoFile) {
  const size_t bytes = 32 * 16 * 2;
  const std::string clip = y4m("YUV4MPEG2 W32 H16 F25:1 It C422", bytes, 4);
  for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(feed[0], STDIN_FILENO);
      close(feed[0]);
      close(feed[1]);
      std::string command = "cd " + dir_ +
                            " && exec " VX_SOURCE_DIR "/scripts/run32 " VX_BIN_DIR
                            "/vxhost-i386 render fx_poweroff --from - --duration 100f -q "
                            "-o out.y4m --sheet out.png 2>/dev/null";
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(feed[0]);
    ASSERT_EQ(write(feed[1], clip.data(), clip.size()), static_cast<ssize_t>(clip.size()));
    // Wait until the output is open (as an unnamed file in the test's folder).
    bool open = false;
    for (int wait = 0; wait < 500 && !open; ++wait) {
      usleep(10000);
      DIR* fds = opendir(("/proc/" + std::to_string(child) + "/fd").c_str());
      while (dirent* e = fds ? readdir(fds) : nullptr) {
        char target[4096] = {};
        std::string link = "/proc/" + std::to_string(child) + "/fd/" + e->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 &&
            std::string(target).rfind(dir_, 0) == 0)
          open = true;
      }
      if (fds) closedir(fds);
    }
    EXPECT_TRUE(open) << "signal " << signal;
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    close(feed[1]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", status " << status;
    EXPECT_TRUE(files().empty()) << "signal " << signal << ": left " << files().front();
  }
}

// /proc/self/fd/1 on a pipe (the /dev/stdout idiom) is written through.
TEST_F(VxhostCli, ADescriptorLinkToAPipeIsWrittenThrough) {
  const std::string clips = "render tx_pixels --from bars --to zoneplate --size 32x16 --frames 2 ";
  ASSERT_EQ(run(clips + "-o in_expected.y4m"), 0) << err_;
  ASSERT_EQ(runShell(vxhost(clips + "-q -o /proc/self/fd/1") + " | cat >got.y4m"), 0) << err_;
  EXPECT_TRUE(sameBytes(readFile(path("got.y4m")), readFile(path("in_expected.y4m"))));
}

// The sheet's last bytes fail to go out (its file one byte over the limit):
// the render fails naming the sheet and why, and the Y4M output, written
// whole before, is not put in place. A frame of noise makes a sheet (five
// pictures) larger than the output (one frame).
TEST_F(VxhostCli, AFailedSheetLeavesTheOutputAsItWas) {
  writeFile(path("in_noise.y4m"), y4m("YUV4MPEG2 W256 H128 F25:1 It C422", 256 * 128 * 2, 1));
  const std::string render = "render tx_pixels --from in_noise.y4m --to in_noise.y4m -q ";
  ASSERT_EQ(run(render + "-o in_full.y4m --sheet in_full.png"), 0) << err_;
  const size_t sheetBytes = readFile(path("in_full.png")).size();
  ASSERT_LT(readFile(path("in_full.y4m")).size(), sheetBytes);
  writeFile(path("out.y4m"), "precious");
  EXPECT_EQ(runShell(withFileLimit(sheetBytes - 1, vxhost(render + "-o out.y4m --sheet out.png"))),
            2);
  EXPECT_NE(err_.find("out.png: File too large"), std::string::npos) << err_;
  EXPECT_TRUE(readFile(path("out.y4m")) == "precious") << "out.y4m was replaced";
  EXPECT_EQ(files(), std::vector<std::string>{"out.y4m"});
}

// Write failures say why: the output's own, and the spool's that keeps a
// piped clip while it is counted (its last bytes, flushed at the end, one
// over the limit), which would otherwise pass for a shorter clip.
TEST_F(VxhostCli, AFailedWriteIsAnErrorThatSaysWhy) {
  const std::string header = "YUV4MPEG2 W64 H32 F25:1 Ip C422";
  const std::string clip = y4m(header, 64 * 32 * 2, 40);
  writeFile(path("in.y4m"), clip);
  const size_t spooled = clip.size() - (header.size() + 1) - (6 + 64 * 32 * 2);
  const struct {
    std::string command;
    const char* says;
  } cases[] = {
      {withFileLimit(65536, vxhost("render fx_poweroff --from in.y4m -o out.y4m")),
       "cannot write the output: File too large"},
      {"cat in.y4m | " +
           withFileLimit(spooled - 1, vxhost("render fx_poweroff --from - -o out.y4m")),
       "standard input: cannot keep it in a temporary file: File too large"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runShell(c.command), 2) << c.command << ": " << err_;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.command << ": " << err_;
    EXPECT_TRUE(files().empty()) << c.command << ": left " << files().front();
  }
}

}  // namespace
