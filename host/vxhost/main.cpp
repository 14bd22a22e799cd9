// vxhost: the program users run to list, describe and render the operators.
#include <cstdio>
#include <string>

#include "host/runtime/allocatorTuning.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/demo.h"
#include "host/vxhost/describe.h"
#include "host/vxhost/help.h"
#include "host/vxhost/render.h"

namespace {

int run(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command.empty() || command == "--help" || command == "-h" || command == "help") {
    return vxhost::printHelp(argc > 2 ? argv[2] : "");
  }
  if (command == "render") return vxhost::renderCommand(argc, argv);
  if (command == "demo") return vxhost::demoCommand(argc, argv);
  if (command == "list") return vxhost::listCommand(argc, argv);
  if (command == "info") return vxhost::infoCommand(argc, argv);
  vxhost::badInput("unknown command '" + command + "' (see vxhost --help)");
}

}  // namespace

int main(int argc, char** argv) {
  vxhost::keepFieldBuffersInHeap();
  try {
    return run(argc, argv);
  } catch (const vxhost::CliError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "vxhost: %s\n", e.what());
    return e.status();
  } catch (const std::exception& e) {
    // Out of memory and the like: still one line and a failure status.
    std::fflush(stdout);
    std::fprintf(stderr, "vxhost: %s\n", e.what());
    return vxhost::kExitOperatorFailed;
  }
}
