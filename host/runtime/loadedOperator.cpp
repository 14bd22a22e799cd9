/*
 * Applies parameter assignments to a loaded operator, sends action requests to the described
 * action function, and turns operator file paths into names. setParam finds the parameter by name
 * or number and lets the backend store the value or map. Only after the backend accepts it is the
 * value recorded in the description, so a refused assignment leaves the description as it was.
 */
#include "host/runtime/loadedOperator.h"

namespace vxhost {

bool LoadedOperator::setParam(const std::string& assignment, std::string* error) {
  // The assignment is split at the first '=', so a map path may itself contain '='. An empty value
  // still goes on to the checks below.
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
  // This recovers the parameter's position from the pointer findParam returned, so the non-const
  // copy in the description can be updated.
  const size_t index = static_cast<size_t>(param - description_.params.data());
  if (param->isMap()) {
    const std::string path = assignment.substr(equals + 1);
    if (!backend_->writeMap(*param, path, error)) return false;
    description_.params[index].mapPath = path;
    return true;
  }
  int32_t value = 0;
  if (!parseParamValue(*param, assignment.substr(equals + 1), &value, error) ||
      !backend_->writeParam(*param, value, error)) {
    return false;
  }
  description_.params[index].current = value;
  return true;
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
    // The name must be longer than the suffix, so a file called ".so" keeps its whole name.
    if (file.size() > suffix.size() &&
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
      return file.substr(0, file.size() - suffix.size());
  }
  return file;
}

}  // namespace vxhost
