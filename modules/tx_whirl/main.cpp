// tx_whirl: four quarters spiral in (input 1 over input 0) or out (input 0 off input 1).
#include "effects/whirl.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "operator/paramIds.h"

namespace {

// Text identifiers of the two choices: whirl in, whirl out.
const int32_t directionChoices[] = {CHOICE_WHIRL_IN, CHOICE_WHIRL_OUT, 0};
ParamDescriptor whirlDirection = {
    .choice = {PARAM_CHOICE, PARAM_NAME_WHIRL_DIRECTION, 0, directionChoices, 0}};

const char ident[] = "$Id: whirl.cpp,v 1.3 2026/11/30 11:21:02 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return whirlRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                     &job->area, job->params[0]);
}

}  // namespace

// The effect lays its own base picture, so the work picture is not pre-filled.
extern "C" const ModuleSpec txWhirlModule = {
    /*singleInput=*/0,    {&whirlDirection}, ident,
    /*preCopy=*/0,        renderEffect,
    /*begin=*/0,          /*end=*/0,         /*initialState=*/0,
    sizeof(DriverNoState)};

VX_MODULE_ENTRY_POINTS(txWhirlModule, DriverNoState, {})
