// The native vxhost's operators: the library's, by name in any case.
// Plug-ins and bare images never reach here: main hands those commands to
// the 32-bit vxhost (pluginHandoff.cpp).
#include "host/vxhost/cliError.h"
#include "host/vxhost/pluginFolder.h"
#include "include/vxfx.h"
#include "lib/nameHints.h"

namespace vxhost {

// The option is returned as it is; no folder is read here.
std::string pluginFolder(const std::string& option) { return option; }

// Lists the library's operator names in its own order, whatever folder is given; they also serve
// as the candidates for name hints.
std::vector<std::string> scanPluginFolder(const std::string&) {
  std::vector<std::string> names;
  for (int i = 0; i < vxfx_operator_count(); ++i) names.push_back(vxfx_operator(i)->name);
  return names;
}

std::unique_ptr<LoadedOperator> openListed(const std::string& entry, std::string* error) {
  return LoadedOperator::openBuiltin(entry, error);
}

std::string operatorSourceName(const std::string&) {
  return std::string("libvxfx ") + vxfx_version() + " (native; --plugins DIR for plug-ins)";
}

std::unique_ptr<LoadedOperator> openOperator(const std::string&, const std::string& what) {
  std::string error;
  auto op = LoadedOperator::openBuiltin(what, &error);
  // The reason left in error is not shown; the message instead names the operator and adds a hint
  // drawn from the known names.
  if (!op) {
    badInput("unknown operator '" + what + "'" + vxtext::didYouMean(what, scanPluginFolder("")) +
             " (see vxhost list)");
  }
  return op;
}

std::unique_ptr<LoadedOperator> openOperatorOrImage(const std::string& folder,
                                                    const std::string& what,
                                                    const std::string& image,
                                                    const std::string& command) {
  // The image is checked before the name, so a command given both is refused for the image.
  if (!image.empty()) badInput(command + ": bare images run in the 32-bit vxhost");
  if (what.empty()) badInput(command + ": name an operator (see vxhost list)");
  return openOperator(folder, what);
}

}  // namespace vxhost
