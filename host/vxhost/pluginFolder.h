// Where vxhost finds operators. The 32-bit vxhost opens plug-ins: the
// build's plug-in folder (compiled in), VXFX_PLUGIN_DIR, or --plugins DIR,
// in rising order of precedence. The native vxhost has the library's
// operators (builtinOperators.cpp) and hands plug-in work to the 32-bit one.
#ifndef VX_HOST_VXHOST_PLUGINFOLDER_H
#define VX_HOST_VXHOST_PLUGINFOLDER_H

#include <memory>
#include <string>
#include <vector>

#include "host/runtime/loadedOperator.h"

namespace vxhost {

// The folder to scan; `option` is the --plugins value or empty.
std::string pluginFolder(const std::string& option);
// What `list` and `demo` go through: paths of every NAME.so in the folder,
// sorted by name, or the library's operator names.
std::vector<std::string> scanPluginFolder(const std::string& folder);
// Opens one entry of scanPluginFolder; null with a one-line reason.
std::unique_ptr<LoadedOperator> openListed(const std::string& entry, std::string* error);
// Where the operators come from, for `list`: "plug-ins in DIR" or the library.
std::string operatorSourceName(const std::string& folder);
// Opens OPERATOR: a path (contains '/' or ends in .so) or a name in the
// folder, in any case. Throws CliError (bad input), naming the nearest
// operator, when it cannot.
std::unique_ptr<LoadedOperator> openOperator(const std::string& folder, const std::string& what);
// Opens OPERATOR or, when `image` is not empty, the bare module image file
// (exactly one of them must be given). Throws CliError (bad input) when it cannot.
std::unique_ptr<LoadedOperator> openOperatorOrImage(const std::string& folder,
                                                    const std::string& what,
                                                    const std::string& image,
                                                    const std::string& command);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_PLUGINFOLDER_H
