// The plug-in backend: an operator's tag list from a plug-in library or a
// bare image, its parameters written into the module's descriptors, and each
// use driven through the action function while the field server keeps the
// ownership rule. Random numbers come from the process's rand, as a host's.
#include <cstdlib>

#include "host/runtime/fieldServer.h"
#include "host/runtime/loadedOperator.h"
#include "host/runtime/operatorUse.h"

namespace vxhost {
namespace {

class PluginBackend : public OperatorBackend {
 public:
  explicit PluginBackend(std::unique_ptr<OperatorSource> source) : source_(std::move(source)) {}
  const std::string& origin() const override { return source_->origin(); }
  bool writeParam(const ParamInfo& param, int32_t value, std::string* error) override {
    return setParamValue(param, value, error);
  }
  void seed(uint32_t seed) override { std::srand(seed); }
  UseResult run(LoadedOperator& op, const UsePlan& plan) override {
    FieldServer server;
    return runUse(op, server, plan);
  }

 private:
  std::unique_ptr<OperatorSource> source_;
};

}  // namespace

std::unique_ptr<LoadedOperator> LoadedOperator::open(std::unique_ptr<OperatorSource> source,
                                                     const std::string& name, std::string* error) {
  TagListDescription description;
  if (!describeOperator(source->entry()(), &description, error, source->blocks())) {
    *error = source->origin() + ": " + *error;
    return nullptr;
  }
  return std::make_unique<LoadedOperator>(std::make_unique<PluginBackend>(std::move(source)), name,
                                          std::move(description));
}

std::unique_ptr<LoadedOperator> LoadedOperator::openLibrary(const std::string& path,
                                                            std::string* error) {
  auto source = openPluginLibrary(path, error);
  if (!source) return nullptr;
  return open(std::move(source), operatorNameOfPath(path), error);
}

std::unique_ptr<LoadedOperator> LoadedOperator::openImage(const std::string& path,
                                                          std::string* error) {
  auto source = openImageFile(path, error);
  if (!source) return nullptr;
  return open(std::move(source), operatorNameOfPath(path), error);
}

}  // namespace vxhost
