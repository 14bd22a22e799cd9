#include "host/vxhost/outputTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/vxhost/cliError.h"
#include "lib/nameHints.h"

namespace vxhost {
namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The path with every symlink along the chain at its end followed, also to
// a target that does not exist yet.
std::string followLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char link[PATH_MAX];
    ssize_t size = readlink(path.c_str(), link, sizeof link - 1);
    if (size < 0) return path;
    std::string to(link, static_cast<size_t>(size));
    std::string next = to[0] == '/' ? to : folderOf(path) + "/" + to;
    // A descriptor's link (/proc/self/fd/1 on a pipe) leads somewhere its
    // text ("pipe:[...]") does not name: it is written through itself.
    struct stat viaLink, viaText;
    if (stat(path.c_str(), &viaLink) == 0 && stat(next.c_str(), &viaText) != 0) return path;
    path = next;
  }
  badInput("cannot write " + path + ": too many levels of symbolic links");
}

[[noreturn]] void cannotWrite(const std::string& path) {
  badInput("cannot write " + path + ": " + std::strerror(errno));
}

// Named temporary files (only where the file system has no unnamed ones)
// are removed when SIGINT, SIGTERM or SIGHUP ends the program.
constexpr int kNamedSlots = 4;
char gNamedTemps[kNamedSlots][PATH_MAX];

void removeNamedTemps(int signal) {
  for (char* name : gNamedTemps) {
    if (name[0]) unlink(name);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void rememberNamedTemp(const std::string& path, bool keep) {
  for (char* name : gNamedTemps) {
    if (keep && !name[0] && path.size() < PATH_MAX) {
      std::memcpy(name, path.c_str(), path.size() + 1);
      for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, removeNamedTemps);
      return;
    }
    if (!keep && path == name) name[0] = '\0';
  }
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

OutputTarget::OutputTarget(const std::string& path) : path_(path) {
  if (path == "-") {
    stream_ = stdout;
    return;
  }
  std::string resolved = followLinks(path);
  struct stat st;
  if (stat(resolved.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) badInput("cannot write " + path + ": it is a folder");
    if (!S_ISREG(st.st_mode)) {
      openInPlace(resolved);
      return;
    }
  }
  openReplacement(resolved);
}

OutputTarget::~OutputTarget() {
  if (stream_ && stream_ != stdout) std::fclose(stream_);
  if (!namedTemp_.empty() && !committed_) {
    unlink(namedTemp_.c_str());
    rememberNamedTemp(namedTemp_, false);
  }
}

// FIFOs and devices take the bytes as they come; they are never replaced.
void OutputTarget::openInPlace(const std::string& resolved) {
  int fd = open(resolved.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || !(stream_ = fdopen(fd, "wb"))) {
    if (fd >= 0) close(fd);
    cannotWrite(path_);
  }
}

void OutputTarget::openReplacement(const std::string& resolved) {
  target_ = resolved;
  replaces_ = true;
  std::string folder = folderOf(resolved);
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string pattern = resolved + ".partXXXXXX";
    fd = mkstemp(pattern.data());
    if (fd >= 0) namedTemp_ = pattern, rememberNamedTemp(pattern, true);
  }
  if (fd < 0) cannotWrite(path_);
  // A replaced file keeps its permissions; a new one gets a new file's.
  struct stat st;
  if (stat(resolved.c_str(), &st) == 0) {
    fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    close(fd);
    cannotWrite(path_);
  }
}

// An unnamed file gets a name beside the target only now, and that name is
// renamed over the target at once.
void OutputTarget::linkIn() {
  if (!namedTemp_.empty()) {
    if (std::rename(namedTemp_.c_str(), target_.c_str()) != 0) cannotWrite(path_);
    rememberNamedTemp(namedTemp_, false);
    return;
  }
  std::string self = "/proc/self/fd/" + std::to_string(fileno(stream_));
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
  if (errno != EEXIST) cannotWrite(path_);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name =
        target_ + ".vxhost" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      cannotWrite(path_);
    }
    if (std::rename(name.c_str(), target_.c_str()) != 0) {
      int why = errno;
      unlink(name.c_str());
      errno = why;
      cannotWrite(path_);
    }
    return;
  }
  cannotWrite(path_);
}

void OutputTarget::flush() {
  if (std::fflush(stream_) != 0 || std::ferror(stream_))
    cannotWrite(path_ == "-" ? "standard output" : path_);
}

void OutputTarget::commit() {
  flush();
  if (replaces_) linkIn();
  committed_ = true;
}

void refuseOverlaps(const std::vector<std::string>& outputs,
                    const std::vector<std::string>& inputs) {
  std::vector<std::string> seen;
  for (const std::string& output : outputs) {
    if (output == "-") continue;
    std::string resolved = followLinks(output);
    struct stat out;
    bool exists = stat(resolved.c_str(), &out) == 0;
    for (const std::string& other : seen) {
      struct stat o;
      if (other == resolved || (exists && stat(other.c_str(), &o) == 0 && sameFile(o, out)))
        badInput("two outputs are the same file " + output);
    }
    seen.push_back(resolved);
    // Devices and FIFOs are not replaced, so they cannot destroy an input.
    if (!exists || !S_ISREG(out.st_mode)) continue;
    for (const std::string& input : inputs) {
      struct stat in;
      bool found = input == "-" ? fstat(STDIN_FILENO, &in) == 0 : stat(input.c_str(), &in) == 0;
      if (found && sameFile(in, out)) {
        badInput("the output " + output + " is the input " +
                 (input == "-" ? "on standard input" : input) + "; choose another -o");
      }
    }
  }
}

void requireExtension(const std::string& path, const std::string& extension,
                      const std::string& hint) {
  if (path == "-") return;
  struct stat st;
  if (stat(followLinks(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return;
  std::string end = "." + extension;
  bool matches =
      path.size() > end.size() && vxtext::lowerCase(path.substr(path.size() - end.size())) == end;
  if (!matches) badInput(path + " is not a ." + extension + " name; " + hint);
}

}  // namespace vxhost
