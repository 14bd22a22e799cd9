// The MLT module: registers every operator of the library as a service and
// its metadata, read from MLT_DATA/vxfx/<identifier>.yml.
#include <framework/mlt.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "include/vxfx.h"
#include "integrations/mlt/mltServices.h"

namespace {

mlt_properties serviceMetadata(mlt_service_type type, const char* id, void* data) {
  (void)type, (void)data;
  char file[PATH_MAX];
  std::snprintf(file, sizeof file, "%s/vxfx/%s.yml", mlt_environment("MLT_DATA"), id);
  return mlt_properties_parse_yaml(file);
}

// Identifiers live as long as the module: MLT keeps the pointers it is given.
const std::vector<std::string>& identifiers() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (int i = 0; i < vxfx_operator_count(); ++i)
      all.push_back(integration::kServicePrefix + std::string(vxfx_operator(i)->name));
    return all;
  }();
  return names;
}

}  // namespace

extern "C" MLT_REPOSITORY {
  for (int i = 0; i < vxfx_operator_count(); ++i) {
    const char* id = identifiers()[static_cast<size_t>(i)].c_str();
    if (vxfx_operator(i)->kind == VXFX_TRANSITION) {
      MLT_REGISTER(mlt_service_transition_type, id, integration::makeTransition);
      MLT_REGISTER_METADATA(mlt_service_transition_type, id, serviceMetadata, nullptr);
    } else {
      MLT_REGISTER(mlt_service_filter_type, id, integration::makeFilter);
      MLT_REGISTER_METADATA(mlt_service_filter_type, id, serviceMetadata, nullptr);
    }
  }
}
