// vxhost's resident memory while it streams clips through a pipe: bounded
// by the frame size, not by the clip's length. The 576i clip is longer than
// a 32-bit process could hold whole (4.3 GB), so reading clips whole could
// not pass this test at all. Sizes are measured as the largest resident set
// of the processes the test waited for (getrusage of its children).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Shadow memory and quarantine make resident sizes meaningless here, and
// under qemu-i386 the quarantined frame buffers exhaust the 32-bit address
// space after about a hundred 576i frames: shorter clips, no bounds.
constexpr bool kMeasure = false;
#else
constexpr bool kMeasure = true;
#endif

struct Streamed {
  int status = -1;
  uint64_t outputBytes = 0;
  double maxResidentMiB = 0;
};

// Writes a WxH interlaced 4:2:2 clip of `frames` frames into vxhost's
// standard input and counts what it writes to standard output.
Streamed streamThrough(const std::string& args, int width, int height, int frames) {
  char dir[] = "/tmp/vxmemXXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string count = std::string(dir) + "/count";
  // pipefail: the status is vxhost's, not wc's.
  const std::string command = "bash -o pipefail -c '" VX_SOURCE_DIR "/scripts/run32 " VX_BIN_DIR
                              "/vxhost-i386 render " +
                              args + " --from - -o - -q | wc -c > " + count + "'";
  std::signal(SIGPIPE, SIG_IGN);
  std::FILE* in = popen(command.c_str(), "w");
  EXPECT_NE(in, nullptr);
  std::string frame = "FRAME\n";
  for (int i = 0; i < width * height * 2; ++i) frame += static_cast<char>(16 + (i * 7) % 200);
  std::fprintf(in, "YUV4MPEG2 W%d H%d F25:1 It A1:1 C422\n", width, height);
  for (int f = 0; f < frames; ++f) {
    if (std::fwrite(frame.data(), 1, frame.size(), in) != frame.size()) break;
  }
  Streamed result;
  int status = pclose(in);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream(count) >> result.outputBytes;
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  result.maxResidentMiB = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB
  std::system((std::string("rm -rf ") + dir).c_str());
  return result;
}

uint64_t streamBytes(int width, int height, int frames) {
  std::string header = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) +
                       " F25:1 It A1:1 C422\n";
  return header.size() + uint64_t(frames) * (6 + uint64_t(width) * height * 2);
}

// The smaller frame first: the figure is the largest of every child so far.
TEST(VxhostMemory, LongSdClipThroughAPipe) {
  const int frames = kMeasure ? 5200 : 40;
  Streamed s = streamThrough("fx_poweroff --offset 1 --duration 10f", 720, 576, frames);
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.outputBytes, streamBytes(720, 576, frames));
  std::printf("576i, %d frames through a pipe: %.1f MiB resident at most\n", frames,
              s.maxResidentMiB);
  if (kMeasure) {
    EXPECT_LT(s.maxResidentMiB, 64);
  }
}

TEST(VxhostMemory, HdClipThroughAPipe) {
  const int frames = kMeasure ? 150 : 20;
  Streamed s = streamThrough("fx_earthquake --offset 4f --duration 10f", 1920, 1080, frames);
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.outputBytes, streamBytes(1920, 1080, frames));
  std::printf("1080i, %d frames through a pipe: %.1f MiB resident at most\n", frames,
              s.maxResidentMiB);
  if (kMeasure) {
    EXPECT_LT(s.maxResidentMiB, 160);
  }
}

}  // namespace
