// Text from files and arguments made safe to show on a terminal.
#ifndef VX_HOST_VXHOST_PRINTABLE_H
#define VX_HOST_VXHOST_PRINTABLE_H

#include <string>

namespace vxhost {

// `text` with control characters (ESC and the rest, DEL, C1 codes) and bytes
// that are not UTF-8 written as \xNN, so that no byte read from a file can
// drive the terminal; valid UTF-8 letters stay as they are.
std::string printable(const std::string& text);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_PRINTABLE_H
