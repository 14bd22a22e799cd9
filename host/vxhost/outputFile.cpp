/*
 * Writes the output to a temporary file that mkstemp creates beside the destination. commit closes
 * that file, gives it a new file's mode and renames it over the destination, and the destructor
 * removes it if commit never succeeded. For "-" the stream is standard output: commit only flushes
 * it, and nothing is closed or removed.
 */
#include "host/vxhost/outputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/vxhost/cliError.h"

namespace vxhost {

OutputFile::OutputFile(const std::string& path) : path_(path) {
  if (path == "-") {
    stream_ = stdout;
    return;
  }
  std::string pattern = path + ".partXXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) badInput("cannot write " + path + ": " + std::strerror(errno));
  tempPath_ = pattern;
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    close(fd);
    unlink(tempPath_.c_str());
    badInput("cannot write " + path + ": " + std::strerror(errno));
  }
}

OutputFile::~OutputFile() {
  if (committed_ || tempPath_.empty()) return;
  if (stream_) std::fclose(stream_);
  unlink(tempPath_.c_str());
}

void OutputFile::commit() {
  if (tempPath_.empty()) {
    if (std::fflush(stream_) != 0) throw CliError(kExitBadInput, "cannot write standard output");
    committed_ = true;
    return;
  }
  bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  // mkstemp creates the file 0600; give it the mode a new file gets.
  mode_t mask = umask(0);
  umask(mask);
  chmod(tempPath_.c_str(), 0666 & ~mask);
  // A failed fclose may have lost buffered bytes, so in that case the file is never renamed into
  // place.
  if (!closed || std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    unlink(tempPath_.c_str());
    throw CliError(kExitBadInput, "cannot write " + path_ + ": " + std::strerror(errno));
  }
  committed_ = true;
}

}  // namespace vxhost
