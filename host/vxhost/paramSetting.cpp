/*
 * Sets one operator parameter from a command-line assignment, matching its name without regard to
 * case and adding a nearest-name hint when it fails.
 */
#include "host/vxhost/paramSetting.h"

#include <vector>

#include "host/vxhost/cliError.h"
#include "lib/nameHints.h"

namespace vxhost {

void setParamWithHint(LoadedOperator& op, const std::string& assignment) {
  std::string setting = assignment;
  size_t equals = setting.find('=');
  std::vector<std::string> names;
  for (const ParamInfo& p : op.description().params) {
    names.push_back(p.name);
    // Only the part before '=' is rewritten, to the parameter's own spelling: "GAIN=2" becomes
    // "gain=2" for a parameter named gain.
    if (equals != std::string::npos &&
        vxtext::lowerCase(setting.substr(0, equals)) == vxtext::lowerCase(p.name))
      setting.replace(0, equals, p.name);
  }
  std::string error;
  if (op.setParam(setting, &error)) return;
  bool unknownName =
      equals != std::string::npos && error.find("has no parameter") != std::string::npos;
  badInput(error + (unknownName ? vxtext::didYouMean(setting.substr(0, equals), names) : ""));
}

}  // namespace vxhost
