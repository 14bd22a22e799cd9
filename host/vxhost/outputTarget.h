// Where an output goes, written so that nothing is ever destroyed:
// standard output ("-"), a FIFO or a device is written in place (also
// through a symlink); a regular file (existing or new, also a symlink's
// target) is written to an unnamed temporary file in its folder and only
// linked in over the target by commit(), so a failure, an interrupt or a
// crash leaves the target as it was and no file behind.
#ifndef VX_HOST_VXHOST_OUTPUTTARGET_H
#define VX_HOST_VXHOST_OUTPUTTARGET_H

#include <cstdio>
#include <string>
#include <vector>

namespace vxhost {

class OutputTarget {
 public:
  // Throws CliError (bad input) when the target cannot be written.
  explicit OutputTarget(const std::string& path);
  ~OutputTarget();  // an uncommitted temporary file goes with its descriptor
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  std::FILE* stream() const { return stream_; }
  const std::string& path() const { return path_; }
  // Writes out what is buffered; throws CliError when any write failed.
  void flush();
  // Flushes and, for a regular file, puts it in place; throws CliError.
  // With several outputs, flush them all before committing any.
  void commit();

 private:
  void openInPlace(const std::string& resolved);
  void openReplacement(const std::string& resolved);
  void linkIn();

  std::string path_;    // as the user gave it
  std::string target_;  // the file replaced, symlinks followed
  std::FILE* stream_ = nullptr;
  bool replaces_ = false;  // written aside and linked in at commit
  std::string namedTemp_;  // only where unnamed files are not supported
  bool committed_ = false;
};

// Throws CliError when an output names the same file as an input, or two
// outputs the same file (names are compared by the files they lead to).
void refuseOverlaps(const std::vector<std::string>& outputs,
                    const std::vector<std::string>& inputs);

// Throws CliError, with `hint`, when `path` names a regular or new file that
// does not end in ".extension"; FIFOs, devices and "-" take any name.
void requireExtension(const std::string& path, const std::string& extension,
                      const std::string& hint);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_OUTPUTTARGET_H
