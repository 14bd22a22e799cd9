/*
 * Finds and opens operator plug-ins. The folder comes from --plugins, then VXFX_PLUGIN_DIR, then
 * the compiled-in VX_PLUGIN_DIR. Scanning lists the folder's .so files in sorted order. Opening
 * takes either a path, or a name matched against that list without regard to case, or a module
 * image instead. A failure to open becomes badInput carrying the loader's reason or a nearest-name
 * hint.
 */
#include "host/vxhost/pluginFolder.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

#include "host/vxhost/cliError.h"
#include "lib/nameHints.h"

namespace vxhost {

std::string pluginFolder(const std::string& option) {
  if (!option.empty()) return option;
  const char* env = std::getenv("VXFX_PLUGIN_DIR");
  // An empty VXFX_PLUGIN_DIR counts as unset.
  if (env && *env) return env;
  return VX_PLUGIN_DIR;
}

std::vector<std::string> scanPluginFolder(const std::string& folder) {
  std::vector<std::string> paths;
  DIR* dir = opendir(folder.c_str());
  // A missing or unreadable folder gives an empty list, not an error; openOperator then reports
  // the name as unknown.
  if (!dir) return paths;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Only names longer than ".so" count, so an entry named just ".so" is skipped.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) {
      paths.push_back(folder + "/" + name);
    }
  }
  closedir(dir);
  // Sorting makes the list, and the later name matching, independent of readdir's order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::unique_ptr<LoadedOperator> openListed(const std::string& entry, std::string* error) {
  return LoadedOperator::openLibrary(entry, error);
}

std::string operatorSourceName(const std::string& folder) { return "plug-ins in " + folder; }

std::unique_ptr<LoadedOperator> openOperator(const std::string& folder, const std::string& what) {
  // A '/' anywhere or a .so ending makes the text a path, opened as given and never looked up in
  // the folder, e.g. "./blur.so" or "blur.so".
  bool isPath = what.find('/') != std::string::npos ||
                (what.size() > 3 && what.compare(what.size() - 3, 3, ".so") == 0);
  std::string path = isPath ? what : "";
  if (!isPath) {
    // Names are matched without regard to case: TX_NAME is tx_name.
    std::vector<std::string> names;
    for (const std::string& known : scanPluginFolder(folder)) {
      names.push_back(operatorNameOfPath(known));
      // When two files match in different case, the later one in sorted order wins.
      if (vxtext::lowerCase(names.back()) == vxtext::lowerCase(what)) path = known;
    }
    if (path.empty()) {
      std::string hint = vxtext::didYouMean(what, names);
      badInput("unknown operator '" + what + "'" + (hint.empty() ? "" : hint) + " (none in " +
               folder + "; see vxhost list)");
    }
  }
  std::string error;
  auto op = LoadedOperator::openLibrary(path, &error);
  if (!op) badInput(error);
  return op;
}

std::unique_ptr<LoadedOperator> openOperatorOrImage(const std::string& folder,
                                                    const std::string& what,
                                                    const std::string& image,
                                                    const std::string& command) {
  // Exactly one of an operator and --image is accepted; giving both or neither is bad input.
  if (!image.empty() && !what.empty()) {
    badInput(command + ": name an operator or give --image FILE, not both");
  }
  if (image.empty()) {
    if (what.empty()) badInput(command + ": name an operator (see vxhost list)");
    return openOperator(folder, what);
  }
  std::string error;
  auto op = LoadedOperator::openImage(image, &error);
  if (!op) badInput(error);
  return op;
}

}  // namespace vxhost
