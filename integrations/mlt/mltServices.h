// The MLT services of the module: every transition as vxfx.tx_*, every
// effect as vxfx.fx_*, each made for the operator its identifier names.
#ifndef VX_INTEGRATIONS_MLT_MLTSERVICES_H
#define VX_INTEGRATIONS_MLT_MLTSERVICES_H

#include <framework/mlt.h>

namespace integration {

// The prefix of every identifier the module registers.
constexpr const char* kServicePrefix = "vxfx.";

// MLT constructors: `id` is the service identifier ("vxfx." and the
// operator's name), `arg`
// the optional constructor argument, taken as the first parameter's value.
mlt_transition makeTransition(mlt_profile profile, mlt_service_type type, const char* id,
                              char* arg);
mlt_filter makeFilter(mlt_profile profile, mlt_service_type type, const char* id, char* arg);

}  // namespace integration

#endif  // VX_INTEGRATIONS_MLT_MLTSERVICES_H
