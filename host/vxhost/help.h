// Help texts of vxhost and its commands.
#ifndef VX_HOST_VXHOST_HELP_H
#define VX_HOST_VXHOST_HELP_H

#include <cstdio>
#include <string>

namespace vxhost {

// Prints the help of `command` ("" for the program) on standard output; returns 0.
int printHelp(const std::string& command);
// The program's usage lines and where to read more.
void printUsage(std::FILE* out);
// True for a command that has help.
bool isCommand(const std::string& command);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_HELP_H
