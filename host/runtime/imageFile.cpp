// OperatorSource over a bare module image file, mapped by the same loader the
// plug-ins use on their embedded images. Nothing redirects the tag list's
// action entry here: the host calls the image's own action function.
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/runtime/operatorSource.h"
#include "wrapper/loader.h"

namespace vxhost {
namespace {

// Far beyond any module image; a larger file is refused before it is read.
constexpr off_t kMaxImageBytes = off_t{64} << 20;

class ImageFile : public OperatorSource {
 public:
  ImageFile(const LoadedImage& loaded, std::string path)
      : loaded_(loaded),
        path_(std::move(path)),
        blocks_{loaded.textBlock, loaded.textSize, loaded.dataBlock, loaded.dataSize} {}
  ~ImageFile() override { loaderRelease(&loaded_); }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  GetOperatorInfoFn entry() const override { return loaded_.entry; }
  const std::string& origin() const override { return path_; }
  const ImageBlocks* blocks() const override { return &blocks_; }

 private:
  LoadedImage loaded_;
  std::string path_;
  ImageBlocks blocks_;
};

bool readImage(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  off_t size = -1;
  if (fseeko(file, 0, SEEK_END) == 0) size = ftello(file);
  bool ok = size >= 0 && size <= kMaxImageBytes && fseeko(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
  }
  std::fclose(file);
  if (!ok) {
    *error = "cannot read " + path + (size > kMaxImageBytes ? ": larger than 64 MiB" : "");
  }
  return ok;
}

}  // namespace

std::unique_ptr<OperatorSource> openImageFile(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!readImage(path, &bytes, error)) return nullptr;
  LoadedImage loaded;
  const char* why = loaderMap(bytes.data(), bytes.size(), loaderStandardServices(),
                              loaderSystemMemory(), &loaded);
  if (why) {
    *error = "cannot load image " + path + ": " + why;
    return nullptr;
  }
  return std::make_unique<ImageFile>(loaded, path);
}

}  // namespace vxhost
