#include "host/runtime/loadedOperator.h"

namespace vxhost {

std::unique_ptr<LoadedOperator> LoadedOperator::open(std::unique_ptr<OperatorSource> source,
                                                     const std::string& name, std::string* error) {
  OperatorDescription description;
  if (!describeOperator(source->entry()(), &description, error, source->blocks())) {
    *error = source->origin() + ": " + *error;
    return nullptr;
  }
  return std::unique_ptr<LoadedOperator>(
      new LoadedOperator(std::move(source), name, std::move(description)));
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

bool LoadedOperator::setParam(const std::string& assignment, std::string* error) {
  size_t equals = assignment.find('=');
  if (equals == std::string::npos) {
    *error = "--param needs NAME=VALUE, got '" + assignment + "'";
    return false;
  }
  std::string key = assignment.substr(0, equals);
  const ParamInfo* param = findParam(description_, key);
  if (!param) {
    std::string known;
    for (const ParamInfo& p : description_.params) known += (known.empty() ? "" : ", ") + p.name;
    *error = name_ + " has no parameter '" + key + "'" +
             (known.empty() ? " (it has none)" : " (it has: " + known + ")");
    return false;
  }
  int32_t value = 0;
  return parseParamValue(*param, assignment.substr(equals + 1), &value, error) &&
         setParamValue(*param, value, error);
}

int32_t LoadedOperator::call(uint16_t action, int32_t lastField, int32_t fieldIndex) {
  ActionRequest request{};
  request.action = action;
  request.lastField = lastField;
  request.fieldIndex = fieldIndex;
  return description_.action(&request);
}

std::string operatorNameOfPath(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const std::string suffix : {".so", ".aout"}) {
    if (file.size() > suffix.size() &&
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
      return file.substr(0, file.size() - suffix.size());
  }
  return file;
}

}  // namespace vxhost
