// What the tests of vxhost as a process share: clips written and parsed
// here, and a fixture that runs vxhost in a folder of its own.
#ifndef VX_TESTS_HOST_CLISUPPORT_H
#define VX_TESTS_HOST_CLISUPPORT_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vxtest {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A Y4M stream with `frames` frames of random bytes of `frameBytes` each.
inline std::string y4m(const std::string& header, size_t frameBytes, int frames,
                       uint32_t seed = 1) {
  std::mt19937 gen(seed);
  std::string s = header + "\n";
  for (int f = 0; f < frames; ++f) {
    s += "FRAME\n";
    for (size_t i = 0; i < frameBytes; ++i) s += static_cast<char>(16 + gen() % 220);
  }
  return s;
}

// Equal byte strings, or where they first differ (never the whole dump).
inline ::testing::AssertionResult sameBytes(const std::string& actual,
                                            const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << i;
}

inline std::string headerOf(const std::string& stream) {
  return stream.substr(0, stream.find('\n'));
}

struct Y4mFile {
  std::string header;
  std::vector<std::string> frames;
};

// Splits a written stream into its header line and frames of `frameBytes`.
inline Y4mFile parseY4m(const std::string& bytes, size_t frameBytes) {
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

// Frames first..last (inclusive) of a stream as a clip of their own.
inline std::string framesOf(const std::string& clip, size_t frameBytes, size_t first, size_t last) {
  size_t header = clip.find('\n') + 1, frame = 6 + frameBytes;
  return clip.substr(0, header) + clip.substr(header + first * frame, (last - first + 1) * frame);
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
    return runShell(vxhost(args) + (input.empty() ? "" : " <" + input));
  }
  // The shell words that run vxhost with `args`.
  static std::string vxhost(const std::string& args) {
    return VX_SOURCE_DIR "/scripts/run32 " VX_BIN_DIR "/vxhost " + args;
  }
  // Runs a shell command in the test's folder, keeping what it printed in
  // out_ and err_; its exit status.
  int runShell(const std::string& command) {
    int status =
        std::system(("cd " + dir_ + " && (" + command + ") >stdout.txt 2>stderr.txt").c_str());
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

}  // namespace vxtest

#endif  // VX_TESTS_HOST_CLISUPPORT_H
