// tx_across: the across transition, the two pictures squeezed into opposite
// corners of the area around a split point on a diagonal.
#include "effects/across.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "operator/paramIds.h"

namespace {

const int32_t directionChoices[] = {CHOICE_ACROSS_BOTTOM_LEFT, CHOICE_ACROSS_TOP_LEFT,
                                    CHOICE_ACROSS_TOP_RIGHT, CHOICE_ACROSS_BOTTOM_RIGHT, 0};
ParamDescriptor direction = {
    .choice = {PARAM_CHOICE, PARAM_NAME_ACROSS_DIRECTION, 1, directionChoices, 0}};

const char ident[] = "$Id: across.cpp,v 1.3 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return acrossRender(static_cast<Yuv8StretchTables*>(job->state), 0, job->lastField,
                      job->fieldIndex, &job->view1, &job->view0, &job->out, &job->area,
                      job->params[0]);
}

}  // namespace

// No pre-copy: the effect paints the whole area black before it draws, so a
// copy of input 0 there would only be overwritten.
extern "C" const ModuleSpec txAcrossModule = {
    /*singleInput=*/0,
    {&direction},
    ident,
    /*preCopy=*/0,
    renderEffect,
    /*begin=*/0,
    /*end=*/0,
    /*initialState=*/0,
    sizeof(Yuv8StretchTables)};

VX_MODULE_ENTRY_POINTS(txAcrossModule, Yuv8StretchTables, {})
