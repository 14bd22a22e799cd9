// tx_smoke: how the smoke wipe renders; what it is and its parameters: description.h.
#include "effects/alpha.h"
#include "effects/smoke.h"
#include "modules/tx_smoke/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace tx_smoke {
namespace {

constexpr AlphaState initialState = ALPHA_STATE_INIT;

int32_t renderEffect(const RenderJob* job) {
  return alphaRender(static_cast<AlphaState*>(job->state), smokeMask, 0, job->lastField,
                     job->fieldIndex, &job->view1, &job->view0, &job->out, &job->area,
                     /*reverse=*/0);
}

void endUse(void* state) { alphaFreeMask(static_cast<AlphaState*>(state)); }

}  // namespace

// No pre-copy: the wipe writes every luma byte and chroma pair of the area
// from the inputs, so a copy of input 0 there would only be overwritten.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,
                                      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/endUse,
                                      /*initialState=*/&initialState,
                                      sizeof initialState};

}  // namespace tx_smoke

VX_MODULE_ENTRY_POINTS(tx_smoke, AlphaState, tx_smoke::initialState)
