// vxhost: the program users run to list, describe and render the operators.
#include <cstdio>
#include <string>

#include "host/runtime/allocatorTuning.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/demo.h"
#include "host/vxhost/describe.h"
#include "host/vxhost/help.h"
#include "host/vxhost/pluginHandoff.h"
#include "host/vxhost/render.h"
#include "lib/nameHints.h"
#include "lib/printable.h"

namespace {

// Dispatches on argv[1]. Each command function gets the whole argv and parses its own options.
int run(int argc, char** argv) {
  if (argc < 2) {
    vxhost::printUsage(stderr);
    return vxhost::kExitBadInput;
  }
#ifdef VX_LIBRARY_HOST
  // This check runs before help and version are looked at, so in a library-host build a plug-in
  // request is handled ahead of them.
  if (vxhost::wantsPlugins(argc, argv)) vxhost::handOffToPlugins(argc, argv);
#endif
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    // A second argument picks a command's help, e.g. "vxhost help render"; any further arguments
    // are ignored.
    return vxhost::printHelp(argc > 2 ? argv[2] : "");
  }
  if (command == "--version" || command == "-V") {
    std::printf("vxhost %s\n", VX_VERSION);
    return 0;
  }
  if (command == "render") return vxhost::renderCommand(argc, argv);
  if (command == "demo") return vxhost::demoCommand(argc, argv);
  if (command == "list") return vxhost::listCommand(argc, argv);
  if (command == "info") return vxhost::infoCommand(argc, argv);
  // badInput throws CliError, so no return follows it. The spelling hint is chosen from the four
  // commands only.
  vxhost::badInput("unknown command '" + command + "'" +
                   vxtext::didYouMean(command, {"render", "demo", "list", "info"}) +
                   " (see vxhost --help)");
}

}  // namespace

int main(int argc, char** argv) {
  vxhost::keepFieldBuffersInHeap();
  try {
    return run(argc, argv);
  } catch (const vxhost::CliError& e) {
    // Standard output is flushed first, so whatever was already printed comes before the error
    // line.
    std::fflush(stdout);
    std::fprintf(stderr, "vxhost: %s\n", vxtext::printable(e.what()).c_str());
    return e.status();
  } catch (const std::exception& e) {
    // Out of memory and the like: still one line and a failure status.
    std::fflush(stdout);
    std::fprintf(stderr, "vxhost: %s\n", e.what());
    // Failures that are not a CliError exit with the operator-failed status rather than bad input.
    return vxhost::kExitOperatorFailed;
  }
}
