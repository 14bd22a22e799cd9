#include "host/vxhost/pluginHandoff.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/vxhost/cliError.h"

namespace vxhost {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ownFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.find_last_of('/'));
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The first of `candidates` (relative to this program's folder) that exists.
std::string firstExisting(const std::vector<std::string>& candidates) {
  const std::string here = ownFolder();
  for (const std::string& candidate : candidates) {
    if (exists(here + "/" + candidate)) return here + "/" + candidate;
  }
  return "";
}

}  // namespace

bool wantsPlugins(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--plugins" || arg == "--image" || arg.rfind("--plugins=", 0) == 0 ||
        arg.rfind("--image=", 0) == 0) {
      return true;
    }
    const bool operatorArg = (command == "render" || command == "info") && arg[0] != '-' &&
                             (i == 2 || argv[i - 1][0] != '-');
    if (operatorArg && (arg.find('/') != std::string::npos || endsWith(arg, ".so"))) return true;
  }
  return false;
}

void handOffToPlugins(int argc, char** argv) {
  // The build tree keeps the i386 tree in i386/; an installation keeps the
  // program in libexec and the plug-ins under the library folder.
  const std::string program =
      firstExisting({"../i386/bin/vxhost-i386", "../" VX_INSTALL_LIBEXECDIR "/vxfx/vxhost-i386"});
  if (program.empty()) badInput("plug-ins need the 32-bit vxhost, which is not installed here");
  if (!std::getenv("VXFX_PLUGIN_DIR")) {
    const std::string plugins =
        firstExisting({"../plugins", "../" VX_INSTALL_LIBDIR "/vxfx/plugins"});
    if (!plugins.empty()) setenv("VXFX_PLUGIN_DIR", plugins.c_str(), 1);
  }
  std::vector<char*> args = {const_cast<char*>(program.c_str())};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv(program.c_str(), args.data());
  // Kernels without 32-bit support refuse the program: run it emulated.
  // LeakSanitizer does not run in an emulated 32-bit process.
  std::string asan = "detect_leaks=0";
  if (const char* own = std::getenv("ASAN_OPTIONS")) asan += std::string(":") + own;
  setenv("ASAN_OPTIONS", asan.c_str(), 1);
  args.insert(args.begin(), const_cast<char*>("qemu-i386"));
  execvp("qemu-i386", args.data());
  badInput("cannot run the 32-bit vxhost " + program + ": " + std::strerror(errno) +
           " (on kernels without 32-bit support, install qemu-user)");
}

}  // namespace vxhost
