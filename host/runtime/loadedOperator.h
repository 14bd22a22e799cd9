// An operator ready to use: its source kept open, its tag list described,
// and its action function called the way a host calls it.
#ifndef VX_HOST_RUNTIME_LOADEDOPERATOR_H
#define VX_HOST_RUNTIME_LOADEDOPERATOR_H

#include <memory>
#include <string>

#include "host/runtime/operatorDescription.h"
#include "host/runtime/operatorSource.h"

namespace vxhost {

class LoadedOperator {
 public:
  // Calls the source's GetOperatorInfo and describes the list; null with a
  // one-line reason on failure.
  static std::unique_ptr<LoadedOperator> open(std::unique_ptr<OperatorSource> source,
                                              const std::string& name, std::string* error);
  // Opens a plug-in library; the name is the file's stem (tx_pixels).
  static std::unique_ptr<LoadedOperator> openLibrary(const std::string& path, std::string* error);
  // Maps a bare module image file; the name is the file's stem (tx_pixels).
  static std::unique_ptr<LoadedOperator> openImage(const std::string& path, std::string* error);

  const std::string& name() const { return name_; }
  const std::string& origin() const { return source_->origin(); }
  const OperatorDescription& description() const { return description_; }
  int32_t inputCount() const { return description_.singleInput ? 1 : 2; }

  // Sets "name=value" or "number=value", checked against the descriptor.
  bool setParam(const std::string& assignment, std::string* error);
  // Calls the action function with a request of the given code and fields.
  int32_t call(uint16_t action, int32_t lastField = 0, int32_t fieldIndex = 0);

 private:
  LoadedOperator(std::unique_ptr<OperatorSource> source, std::string name,
                 OperatorDescription description)
      : source_(std::move(source)), name_(std::move(name)), description_(std::move(description)) {}

  std::unique_ptr<OperatorSource> source_;
  std::string name_;
  OperatorDescription description_;
};

// "tx_pixels" from "/path/to/tx_pixels.so" or "/path/to/tx_pixels.aout".
std::string operatorNameOfPath(const std::string& path);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_LOADEDOPERATOR_H
