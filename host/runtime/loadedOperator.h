// An operator ready to use: described in words, its parameters set, and a
// whole use rendered. What renders it is a backend: a plug-in or bare image
// driven through its action function (the i386 host), or an instance of the
// library (the native host).
#ifndef VX_HOST_RUNTIME_LOADEDOPERATOR_H
#define VX_HOST_RUNTIME_LOADEDOPERATOR_H

#include <memory>
#include <string>

#include "host/runtime/fieldRenderer.h"
#include "host/runtime/operatorDescription.h"
#include "host/runtime/operatorSource.h"
#include "host/runtime/usePlan.h"

namespace vxhost {

class LoadedOperator;

class OperatorBackend {
 public:
  virtual ~OperatorBackend() = default;
  // What the operator was opened from, for messages and `list`.
  virtual const std::string& origin() const = 0;
  // Stores a value already checked against the parameter's range.
  virtual bool writeParam(const ParamInfo& param, int32_t value, std::string* error) = 0;
  // Reads the map file of a map parameter into the operator; only the
  // library has map parameters.
  virtual bool writeMap(const ParamInfo& param, const std::string& /*path*/, std::string* error) {
    *error = "parameter " + param.name + ": this operator takes no map";
    return false;
  }
  // Seeds the random numbers of the next use.
  virtual void seed(uint32_t seed) = 0;
  virtual UseResult run(LoadedOperator& op, const UsePlan& plan) = 0;
  // A renderer of single fields of a use with the current settings, or null
  // (with *error empty) where fields render only in order, one use at a time.
  virtual std::unique_ptr<FieldRenderer> fieldRenderer(const LoadedOperator& /*op*/,
                                                       int32_t /*lastField*/,
                                                       const FieldArea& /*area*/,
                                                       std::string* /*error*/) {
    return nullptr;
  }
};

class LoadedOperator {
 public:
  LoadedOperator(std::unique_ptr<OperatorBackend> backend, std::string name,
                 TagListDescription description)
      : backend_(std::move(backend)),
        name_(std::move(name)),
        description_(std::move(description)) {}

  // Plug-in backends (the i386 host): a source's tag list described; a
  // plug-in library; a bare module image file. The name is the file's stem.
  // Null with a one-line reason on failure.
  static std::unique_ptr<LoadedOperator> open(std::unique_ptr<OperatorSource> source,
                                              const std::string& name, std::string* error);
  static std::unique_ptr<LoadedOperator> openLibrary(const std::string& path, std::string* error);
  static std::unique_ptr<LoadedOperator> openImage(const std::string& path, std::string* error);
  // The library backend (the native host): an operator by name, any case.
  static std::unique_ptr<LoadedOperator> openBuiltin(const std::string& name, std::string* error);

  const std::string& name() const { return name_; }
  const std::string& origin() const { return backend_->origin(); }
  const TagListDescription& description() const { return description_; }
  int32_t inputCount() const { return description_.singleInput ? 1 : 2; }

  // Sets "name=value" or "number=value", checked against the descriptor; a
  // map parameter's value is the path of its file, read here.
  bool setParam(const std::string& assignment, std::string* error);
  void seed(uint32_t seed) { backend_->seed(seed); }
  // Renders a whole use: begin, fields 0..lastField, end.
  UseResult run(const UsePlan& plan) { return backend_->run(*this, plan); }
  std::unique_ptr<FieldRenderer> fieldRenderer(int32_t lastField, const FieldArea& area,
                                               std::string* error) const {
    return backend_->fieldRenderer(*this, lastField, area, error);
  }
  // Plug-ins: calls the action function with a request of the given code and fields.
  int32_t call(uint16_t action, int32_t lastField = 0, int32_t fieldIndex = 0);

 private:
  std::unique_ptr<OperatorBackend> backend_;
  std::string name_;
  TagListDescription description_;
};

// "NAME" from "/path/to/NAME.so" or "/path/to/NAME.aout".
std::string operatorNameOfPath(const std::string& path);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_LOADEDOPERATOR_H
