// The native vxhost as a process: a render on several threads writes the
// bytes of the same render on one, for every operator, over Y4M files and
// pipes, interlaced and progressive, 4:2:2 and 4:2:0, with seeds,
// parameters, areas, placed uses and contact sheets; it stops as one thread
// does on a broken clip; and a long clip streamed through it on eight
// threads stays in bounded memory.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A WxH clip of `frames` frames whose pictures move from frame to frame;
// `interlace` is the header's I value, and its chroma 4:2:2 or, when
// `chroma420`, 4:2:0.
void writeClip(const std::string& path, int width, int height, int frames, char interlace, int salt,
               bool chroma420 = false) {
  std::ofstream out(path, std::ios::binary);
  out << "YUV4MPEG2 W" << width << " H" << height << " F25:1 I" << interlace << " A1:1 C"
      << (chroma420 ? "420jpeg" : "422") << "\n";
  const int chroma = chroma420 ? width / 2 * ((height + 1) / 2) : width * height / 2;
  std::string picture(static_cast<size_t>(width * height + 2 * chroma), '\0');
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < picture.size(); ++i) {
      picture[i] = static_cast<char>(16 + (i * 7 + i / width * 3 + f * 11 + salt * 29) % 220);
    }
    out << "FRAME\n" << picture;
  }
}

class VxhostThreads : public testing::Test {
 public:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/vxhost_threads_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
    // Clips of different lengths: the shorter repeats its last field.
    writeClip(dir_ + "/a.y4m", 96, 64, 14, 't', 1);
    writeClip(dir_ + "/b.y4m", 96, 64, 11, 't', 2);
    writeClip(dir_ + "/c.y4m", 96, 64, 12, 't', 5, true);
    writeClip(dir_ + "/p.y4m", 98, 41, 13, 'p', 3);
    writeClip(dir_ + "/q.y4m", 98, 41, 9, 'p', 4);
  }
  static void TearDownTestSuite() { std::system(("rm -rf " + dir_).c_str()); }

  // Runs vxhost with `args` in the test's folder; the exit status.
  static int run(const std::string& args) {
    const std::string command = "cd " + dir_ + " && " VX_BIN_DIR "/vxhost " + args + " 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string path(const std::string& name) { return dir_ + "/" + name; }

  static std::string dir_;
};

std::string VxhostThreads::dir_;

const char* const kOperators[] = {"tx_rain",       "tx_smoke",   "tx_kleckse",  "tx_pixels",
                                  "tx_across",     "tx_stripin", "tx_falldown", "tx_whirl",
                                  "fx_earthquake", "fx_poweroff"};

struct Variant {
  const char* name;
  const char* first;   // clip 0 (input 0), or "-" for standard input
  const char* second;  // clip 1 of a transition
  const char* options;
};

// Each variant takes its output through -o (a file) or standard output.
const Variant kVariants[] = {
    {"wholeClips", "a.y4m", "b.y4m", "--seed 7 --sheet S.png"},
    {"placedWithArea", "a.y4m", "b.y4m", "--offset 3f --duration 6f --area 6,4,70,40 --seed 5"},
    {"progressiveOddArea", "p.y4m", "q.y4m", "--seed 11 --area 5,3,37,21"},
    {"pipes", "-", "b.y4m", "--offset 2f --duration 9f --seed 3 -o -"},
    {"chroma420", "c.y4m", "a.y4m", "--offset 1f --duration 8f --seed 9"},
};

// The render's output (and sheet), or "" when it failed.
std::string render(const std::string& op, const Variant& v, int threads) {
  const bool transition = op.rfind("tx_", 0) == 0;
  const std::string stem = op + "." + v.name + "." + std::to_string(threads);
  std::string options = v.options;
  const bool toStdout = options.find("-o -") != std::string::npos;
  const size_t sheet = options.find("S.png");
  if (sheet != std::string::npos) options.replace(sheet, 5, stem + ".png");
  std::string args =
      "render " + op + " --quiet --threads " + std::to_string(threads) + " " + options +
      (std::string(v.first) == "-" ? " --from - <a.y4m" : " --from " + std::string(v.first));
  if (transition) args += std::string(" --to ") + v.second;
  args += toStdout ? " >" + stem + ".y4m" : " -o " + stem + ".y4m";
  if (VxhostThreads::run(args) != 0) return "";
  std::string bytes = readFile(VxhostThreads::path(stem + ".y4m"));
  if (sheet != std::string::npos) bytes += readFile(VxhostThreads::path(stem + ".png"));
  return bytes;
}

// One test per operator, so that the shares of this test divide the renders.
class VxhostThreadsOfOperator : public VxhostThreads,
                                public testing::WithParamInterface<const char*> {};

TEST_P(VxhostThreadsOfOperator, WritesTheBytesOfOneThread) {
  const char* op = GetParam();
  for (const Variant& v : kVariants) {
    const std::string one = render(op, v, 1);
    ASSERT_FALSE(one.empty()) << op << " " << v.name << ": " << readFile(path("err.txt"));
    for (int threads : {4, 8}) {
      EXPECT_TRUE(render(op, v, threads) == one)
          << op << " " << v.name << " on " << threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOperator, VxhostThreadsOfOperator, testing::ValuesIn(kOperators));

// A clip whose tenth frame is broken: the same message and status on one
// thread and on eight, each reading up to it (--last keeps a count from
// finding it first), and no output file left behind.
TEST_F(VxhostThreads, ABrokenClipStopsEveryThreadAlike) {
  std::string broken = readFile(path("a.y4m"));
  broken.replace(broken.find('\n') + 1 + 9 * (96 * 64 * 2 + 6), 5, "FRAMX");
  std::ofstream(path("broken.y4m"), std::ios::binary) << broken;
  std::string messages[2];
  int index = 0;
  for (int threads : {1, 8}) {
    const std::string out = "broken" + std::to_string(threads) + ".y4m";
    EXPECT_EQ(run("render tx_whirl --from broken.y4m --to b.y4m --last 25 --quiet --threads " +
                  std::to_string(threads) + " -o " + out),
              2);
    messages[index++] = readFile(path("err.txt"));
    EXPECT_FALSE(std::ifstream(path(out)).good()) << out << " was left behind";
  }
  EXPECT_NE(messages[0].find("broken.y4m: frame 10 does not start with FRAME"), std::string::npos)
      << messages[0];
  EXPECT_EQ(messages[1], messages[0]);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMeasure = false;  // sanitizer memory makes resident sizes meaningless
#else
constexpr bool kMeasure = true;
#endif

// 1080i streamed through a pipe on eight threads: the frames in flight
// stay few enough for 64 MiB, whatever the clip's length, for an effect and
// for a transition (whose second clip, a short file, repeats its last
// field).
// Each render runs in a child process of its own, whose largest resident
// set is that render's alone (getrusage of the child's children).
TEST_F(VxhostThreads, ALongHdClipThroughAPipeStaysInBoundedMemory) {
  const int width = 1920, height = 1080, frames = kMeasure ? 300 : 10;
  writeClip(path("hd.y4m"), width, height, 4, 't', 6);
  struct Case {
    std::string op, args;
  };
  const Case cases[] = {
      {"fx_earthquake", "--offset 4f --duration " + std::to_string(frames * 2 / 3) + "f"},
      {"tx_smoke", "--to hd.y4m --last " + std::to_string(frames * 2 - 1)},
  };
  for (const Case& c : cases) {
    const std::string command =
        "cd " + dir_ + " && bash -o pipefail -c '" VX_BIN_DIR "/vxhost render " + c.op + " " +
        c.args + " --threads 8 --from - -o - -q | wc -c > " + path("count") + "'";
    std::string frame = "FRAME\n";
    for (int i = 0; i < width * height * 2; ++i) frame += static_cast<char>(16 + (i * 7) % 200);
    const std::string header = "YUV4MPEG2 W1920 H1080 F25:1 It A1:1 C422\n";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Streams the clip into the render; its resident peak comes back as KiB.
      close(pipeEnds[0]);
      std::signal(SIGPIPE, SIG_IGN);
      std::FILE* in = popen(command.c_str(), "w");
      if (!in) _exit(3);
      std::fputs(header.c_str(), in);
      for (int f = 0; f < frames; ++f) std::fwrite(frame.data(), 1, frame.size(), in);
      const int status = pclose(in);
      rusage usage{};
      getrusage(RUSAGE_CHILDREN, &usage);
      const long peakKiB = usage.ru_maxrss;
      if (write(pipeEnds[1], &peakKiB, sizeof peakKiB) != sizeof peakKiB) _exit(4);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 5);
    }
    close(pipeEnds[1]);
    long peakKiB = 0;
    const bool reported = read(pipeEnds[0], &peakKiB, sizeof peakKiB) == sizeof peakKiB;
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(reported && WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.op;
    uint64_t bytes = 0;
    std::ifstream(path("count")) >> bytes;
    EXPECT_EQ(bytes, header.size() + uint64_t{frames} * frame.size()) << c.op;
    const double residentMiB = static_cast<double>(peakKiB) / 1024;
    std::printf("1080i %s, %d frames through a pipe on 8 threads: %.1f MiB resident at most\n",
                c.op.c_str(), frames, residentMiB);
    if (kMeasure) {
      EXPECT_LE(residentMiB, 64) << c.op;
    }
  }
}

}  // namespace
