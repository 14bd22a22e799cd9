#include "integrations/mlt/propertyNames.h"

#include <vector>

#include "lib/nameHints.h"
#include "lib/printable.h"

namespace integration {
namespace {

// What MLT itself and the editors on it set on services they place: MLT's
// framework and XML loader (`_`-prefixed names are their private ones;
// `service` is what a filter is attached to), the fields of a track and a
// transition, and Kdenlive's bookkeeping. Editors keep the rest of their
// own data under a prefix ending in ':'.
const char* const kHostProperties[] = {
    "mlt_service",   "mlt_type",       "id",          "resource",       "service",     "in",
    "out",           "length",         "a_track",     "b_track",        "track",       "disable",
    "always_active", "accepts_blanks", "force_track", "internal_added", "kdenlive_id", "automatic",
    "hide",
};

bool isHostProperty(const std::string& name) {
  if (name.empty() || name[0] == '_' || name.find(':') != std::string::npos) return true;
  for (const char* host : kHostProperties) {
    if (name == host) return true;
  }
  return false;
}

std::vector<std::string> serviceProperties(const VxfxOperatorInfo& info) {
  std::vector<std::string> names;
  for (int i = 0; i < info.paramCount; ++i) names.push_back(propertyName(info.params[i]));
  names.push_back(kSeedProperty);
  names.push_back(kProgressiveProperty);
  return names;
}

}  // namespace

std::string unknownPropertyWarning(const std::string& name, const VxfxOperatorInfo& info) {
  const std::vector<std::string> known = serviceProperties(info);
  for (const std::string& own : known) {
    if (name == own) return "";
  }
  if (isHostProperty(name)) return "";
  return "unknown property '" + vxtext::printable(name) + "' is ignored" +
         vxtext::didYouMean(name, known);
}

}  // namespace integration
