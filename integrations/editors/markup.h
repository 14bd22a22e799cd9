// Text as the editors' description files quote it.
#ifndef VX_INTEGRATIONS_EDITORS_MARKUP_H
#define VX_INTEGRATIONS_EDITORS_MARKUP_H

#include <string>

#include "integrations/common/describedText.h"

namespace editors {

using integration::sentence;
// A QML (JavaScript) string literal.
inline std::string qmlString(const std::string& text) { return integration::doubleQuoted(text); }

// The editors hand a number to MLT as a double, which MLT turns back into
// text with "%g": from a million on, that is "1e+06", which no whole-number
// property takes. The seed's slider stops below it.
constexpr int kSeedMaximum = 999999;

// Text for an XML attribute value or element: &, <, > and quotes escaped.
std::string xmlText(const std::string& text);
// What menus call an operator: "Across (vxfx)".
std::string menuName(const char* title);

}  // namespace editors

#endif  // VX_INTEGRATIONS_EDITORS_MARKUP_H
