// tx_whirl: how the whirl transition renders; what it is and its parameters: description.h.
#include "effects/whirl.h"
#include "modules/tx_whirl/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace tx_whirl {
namespace {

constexpr int32_t kDirection = paramSlot(description, "direction");

int32_t renderEffect(const RenderJob* job) {
  return whirlRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                     &job->area, job->params[kDirection]);
}

}  // namespace

// The effect lays its own base picture, so the work picture is not pre-filled.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/0,
                                      /*initialState=*/0, sizeof(DriverNoState)};

}  // namespace tx_whirl

VX_MODULE_ENTRY_POINTS(tx_whirl, DriverNoState, {})
