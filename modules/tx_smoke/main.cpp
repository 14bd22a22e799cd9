// tx_smoke: the smoke wipe, input 1 drifting in through a soft cloud.
#include "effects/alpha.h"
#include "effects/smoke.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace {

const char ident[] = "$Id: smoke.cpp,v 1.5 2026/11/30 10:12:44 vxfx Exp $";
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
extern "C" const ModuleSpec txSmokeModule = {
    /*singleInput=*/0,
    {},
    ident,
    /*preCopy=*/0,
    renderEffect,
    /*begin=*/0,
    /*end=*/endUse,
    &initialState,
    sizeof initialState};

VX_MODULE_ENTRY_POINTS(txSmokeModule, AlphaState, initialState)
