// Where vxhost finds operators: the build's plug-in folder (compiled in),
// VXFX_PLUGIN_DIR, or --plugins DIR, in rising order of precedence.
#ifndef VX_HOST_VXHOST_PLUGINFOLDER_H
#define VX_HOST_VXHOST_PLUGINFOLDER_H

#include <memory>
#include <string>
#include <vector>

#include "host/runtime/loadedOperator.h"

namespace vxhost {

// The folder to scan; `option` is the --plugins value or empty.
std::string pluginFolder(const std::string& option);
// Paths of every NAME.so in the folder, sorted by name.
std::vector<std::string> scanPluginFolder(const std::string& folder);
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

// Sets "NAME=VALUE" (the name in any case); throws CliError (bad input),
// naming the nearest parameter for a misspelt one.
void setParamWithHint(LoadedOperator& op, const std::string& assignment);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_PLUGINFOLDER_H
