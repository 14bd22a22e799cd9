// OperatorSource over a plug-in library opened with dlopen.
#include <dlfcn.h>

#include "host/runtime/operatorSource.h"

namespace vxhost {
namespace {

// Owns a dlopen handle together with the entry found in it. The handle is closed when the source
// is destroyed, so the entry is usable only while the source lives. Copying is deleted, so the
// handle is closed only once.
class PluginLibrary : public OperatorSource {
 public:
  PluginLibrary(void* handle, GetOperatorInfoFn entryFn, std::string path)
      : handle_(handle), entry_(entryFn), path_(std::move(path)) {}
  ~PluginLibrary() override { dlclose(handle_); }
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  GetOperatorInfoFn entry() const override { return entry_; }
  const std::string& origin() const override { return path_; }

 private:
  void* handle_;
  GetOperatorInfoFn entry_;
  std::string path_;
};

}  // namespace

std::unique_ptr<OperatorSource> openPluginLibrary(const std::string& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    *error = "cannot load " + path + ": " + (why ? why : "unknown reason");
    return nullptr;
  }
  void* symbol = dlsym(handle, "GetOperatorInfo");
  if (!symbol) {
    // No source owns the handle on this path, so it is closed here.
    dlclose(handle);
    *error = path + " exports no GetOperatorInfo";
    return nullptr;
  }
  GetOperatorInfoFn entry;
  // dlsym returns a data pointer; it is copied bytewise into the function pointer type, and the
  // assertion stops the build where the two sizes differ.
  static_assert(sizeof entry == sizeof symbol);
  __builtin_memcpy(&entry, &symbol, sizeof entry);
  return std::make_unique<PluginLibrary>(handle, entry, path);
}

}  // namespace vxhost
