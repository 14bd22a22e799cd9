// tx_falldown: how the fall-down transition renders; what it is and its parameters: description.h.
#include "effects/falldown.h"
#include "modules/tx_falldown/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace tx_falldown {
namespace {

constexpr int32_t kHinge = paramSlot(description, "hinge");

int32_t renderEffect(const RenderJob* job) {
  return falldownRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                        &job->area, job->params[kHinge]);
}

}  // namespace

// The effect covers the whole area itself, so the work picture is not pre-filled.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/0,
                                      /*initialState=*/0, sizeof(DriverNoState)};

}  // namespace tx_falldown

VX_MODULE_ENTRY_POINTS(tx_falldown, DriverNoState, {})
