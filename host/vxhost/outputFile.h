// An output written to a temporary file beside its destination and renamed
// into place by commit(), so a failed run leaves no partial file. "-" writes
// to standard output.
#ifndef VX_HOST_VXHOST_OUTPUTFILE_H
#define VX_HOST_VXHOST_OUTPUTFILE_H

#include <cstdio>
#include <string>

namespace vxhost {

class OutputFile {
 public:
  // Throws CliError (bad input) when the temporary file cannot be created.
  explicit OutputFile(const std::string& path);
  ~OutputFile();  // removes the temporary file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* stream() const { return stream_; }
  // Temporary path to write by name (PNG writers), or "" for standard output.
  const std::string& tempPath() const { return tempPath_; }
  // Closes and renames into place; throws CliError when that fails.
  void commit();

 private:
  std::string path_;
  std::string tempPath_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_OUTPUTFILE_H
