// Where an operator's GetOperatorInfo comes from: a plug-in library opened
// with dlopen, or a bare module image file mapped by the plug-ins' loader.
#ifndef VX_HOST_RUNTIME_OPERATORSOURCE_H
#define VX_HOST_RUNTIME_OPERATORSOURCE_H

#include <memory>
#include <string>

#include "host/runtime/imageBlocks.h"
#include "operator/operator.h"

namespace vxhost {

class OperatorSource {
 public:
  virtual ~OperatorSource() = default;
  // The entry that returns the operator's tag list; never null.
  virtual GetOperatorInfoFn entry() const = 0;
  // What the source was opened from (a path), for messages.
  virtual const std::string& origin() const = 0;
  // Where a bare image was mapped, so that what its tag list points to can be
  // checked before it is read; null for a plug-in library.
  virtual const ImageBlocks* blocks() const { return nullptr; }
};

// Opens a plug-in library (RTLD_NOW | RTLD_LOCAL) and finds its exported
// GetOperatorInfo; null with a one-line reason in *error on failure.
std::unique_ptr<OperatorSource> openPluginLibrary(const std::string& path, std::string* error);

// Reads an a.out module image file and maps it with the loader every plug-in
// uses (services bound by name, the image's own GetOperatorInfo as entry);
// the mapping lives as long as the source. Null with a one-line reason in
// *error when the file cannot be read or the image is refused.
std::unique_ptr<OperatorSource> openImageFile(const std::string& path, std::string* error);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_OPERATORSOURCE_H
