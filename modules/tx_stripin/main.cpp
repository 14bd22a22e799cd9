// tx_stripin: the strip-in transition, seven bouncing strips of input 1,
// vertical or horizontal, zooming out over input 0.
#include "effects/stripin.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "operator/paramIds.h"

namespace {

const int32_t orientationChoices[] = {CHOICE_STRIPIN_VERTICAL, CHOICE_STRIPIN_HORIZONTAL, 0};
ParamDescriptor orientation = {
    .choice = {PARAM_CHOICE, PARAM_NAME_STRIPIN_ORIENTATION, 1, orientationChoices, 0}};

const char ident[] = "$Id: stripin.cpp,v 1.5 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return stripinRender(static_cast<Yuv8StretchTables*>(job->state), 0, job->lastField,
                       job->fieldIndex, &job->view1, &job->view0, &job->out, &job->area,
                       job->params[0]);
}

}  // namespace

extern "C" const ModuleSpec txStripinModule = {
    /*singleInput=*/0,
    {&orientation},
    ident,
    /*preCopy=*/0,
    renderEffect,
    /*begin=*/0,
    /*end=*/0,
    /*initialState=*/0,
    sizeof(Yuv8StretchTables)};

VX_MODULE_ENTRY_POINTS(txStripinModule, Yuv8StretchTables, {})
