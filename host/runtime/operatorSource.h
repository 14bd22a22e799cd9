// Where an operator's GetOperatorInfo comes from: a plug-in library opened
// with dlopen, or (through the same interface) any other loader that can
// produce the entry, such as one mapping a bare module image.
#ifndef VX_HOST_RUNTIME_OPERATORSOURCE_H
#define VX_HOST_RUNTIME_OPERATORSOURCE_H

#include <memory>
#include <string>

#include "operator/operator.h"

namespace vxhost {

class OperatorSource {
 public:
  virtual ~OperatorSource() = default;
  // The entry that returns the operator's tag list; never null.
  virtual GetOperatorInfoFn entry() const = 0;
  // What the source was opened from (a path), for messages.
  virtual const std::string& origin() const = 0;
};

// Opens a plug-in library (RTLD_NOW | RTLD_LOCAL) and finds its exported
// GetOperatorInfo; null with a one-line reason in *error on failure.
std::unique_ptr<OperatorSource> openPluginLibrary(const std::string& path, std::string* error);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_OPERATORSOURCE_H
