// tx_rain: the rain wipe, input 1 coming through in small scattered drops.
// Its choice runs the wipe forwards or backwards (mask mirrored).
#include "effects/alpha.h"
#include "effects/rain.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "operator/paramIds.h"

namespace {

const int32_t directions[] = {CHOICE_RAIN_NORMAL, CHOICE_RAIN_REVERSE, 0};
ParamDescriptor direction = {.choice = {PARAM_CHOICE, PARAM_NAME_RAIN_DIRECTION, 1, directions, 0}};

const char ident[] = "$Id: rain.cpp,v 1.7 2026/11/30 10:12:44 vxfx Exp $";
constexpr AlphaState initialState = ALPHA_STATE_INIT;

int32_t renderEffect(const RenderJob* job) {
  return alphaRender(static_cast<AlphaState*>(job->state), rainMask, 0, job->lastField,
                     job->fieldIndex, &job->view1, &job->view0, &job->out, &job->area,
                     job->params[0]);
}

void endUse(void* state) { alphaFreeMask(static_cast<AlphaState*>(state)); }

}  // namespace

// No pre-copy: the wipe writes every luma byte and chroma pair of the area
// from the inputs, so a copy of input 0 there would only be overwritten.
extern "C" const ModuleSpec txRainModule = {
    /*singleInput=*/0, {&direction},   ident,         /*preCopy=*/0,
    renderEffect,
    /*begin=*/0,       /*end=*/endUse, &initialState, sizeof initialState};

VX_MODULE_ENTRY_POINTS(txRainModule, AlphaState, initialState)
