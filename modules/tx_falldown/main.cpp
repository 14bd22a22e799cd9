// tx_falldown: input 0 swings down from one top corner and drops away, uncovering input 1.
#include "effects/falldown.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "operator/paramIds.h"

namespace {

// Picture codes of the two choices: hinged top-left, hinged top-right.
const int32_t sideChoices[] = {CHOICE_FALLDOWN_LEFT, CHOICE_FALLDOWN_RIGHT, 0};
ParamDescriptor falldownSide = {
    .choice = {PARAM_CHOICE, PARAM_NAME_FALLDOWN_HINGE, 1, sideChoices, 0}};

const char ident[] = "$Id: falldown.cpp,v 1.6 2026/11/30 11:05:37 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return falldownRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                        &job->area, job->params[0]);
}

}  // namespace

// The effect covers the whole area itself, so the work picture is not pre-filled.
extern "C" const ModuleSpec txFalldownModule = {
    /*singleInput=*/0,    {&falldownSide}, ident,
    /*preCopy=*/0,        renderEffect,
    /*begin=*/0,          /*end=*/0,       /*initialState=*/0,
    sizeof(DriverNoState)};

VX_MODULE_ENTRY_POINTS(txFalldownModule, DriverNoState, {})
