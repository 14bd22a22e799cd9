// The native vxhost renders with the library; commands that name plug-ins
// (--plugins DIR, a plug-in path, --image FILE) run the 32-bit build of the
// same program, with the same arguments and output.
#ifndef VX_HOST_VXHOST_PLUGINHANDOFF_H
#define VX_HOST_VXHOST_PLUGINHANDOFF_H

namespace vxhost {

// True when the command line names plug-ins or an image.
bool wantsPlugins(int argc, char** argv);
// Replaces this process with the 32-bit vxhost (natively, or under qemu-i386
// where the kernel runs no 32-bit programs); returns only on failure, with
// the reason thrown as a CliError.
[[noreturn]] void handOffToPlugins(int argc, char** argv);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_PLUGINHANDOFF_H
