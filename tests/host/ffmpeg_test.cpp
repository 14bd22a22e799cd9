// Interoperability with ffmpeg where it is installed (it is never a build
// dependency; without it the test is skipped): ffmpeg writes interlaced 4:2:0
// into a pipe, vxhost renders it, and ffmpeg reads the result back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Ffmpeg, InterlacedClipThroughVxhostAndBack) {
  if (shell("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ffmpeg is not installed";
  char dir[] = "/tmp/vxffmpegXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string probe = std::string(dir) + "/probe.txt";
  const std::string command =
      "ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25 -t 0.4 -vf setfield=tff "
      "-f yuv4mpegpipe -pix_fmt yuv420p - | " VX_BIN_DIR
      "/vxhost render fx_earthquake --from - -o - --quiet | "
      "ffprobe -v error -count_frames -of default=nw=1 "
      "-show_entries stream=width,height,pix_fmt,field_order,nb_read_frames - > " +
      probe;
  ASSERT_EQ(shell("bash -o pipefail -c '" + command + "'"), 0) << command;
  std::stringstream text;
  text << std::ifstream(probe).rdbuf();
  // Ten interlaced frames are twenty fields rendered and woven back.
  EXPECT_EQ(text.str(),
            "width=320\nheight=240\npix_fmt=yuv422p\nfield_order=tt\nnb_read_frames=10\n");
  shell(std::string("rm -rf ") + dir);
}

}  // namespace
