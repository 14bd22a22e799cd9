// Text from files, arguments and project files made safe to show on a
// terminal: the library's messages, vxhost's and the integrations'.
#ifndef VX_LIB_PRINTABLE_H
#define VX_LIB_PRINTABLE_H

#include <string>

namespace vxtext {

// `text` with control characters (ESC and the rest, DEL, C1 codes) and bytes
// that are not UTF-8 written as \xNN, so that no byte read from a file can
// drive the terminal; valid UTF-8 letters stay as they are.
std::string printable(const std::string& text);

}  // namespace vxtext

#endif  // VX_LIB_PRINTABLE_H
