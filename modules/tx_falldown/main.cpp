// tx_falldown: input 0 swings down from one top corner and drops away, uncovering input 1.
#include "effects/falldown.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace {

// Picture codes of the two choices: hinged top-left, hinged top-right.
const int32_t sideChoices[] = {8, 2, 0};
ParamChoice falldownSide = {PARAM_CHOICE, 191, 1, sideChoices, 0};

const char ident[] = "$Id: falldown.cpp,v 1.6 2026/11/30 11:05:37 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return falldownRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                        &job->area, falldownSide.value);
}

// The effect covers the whole area itself, so the work picture is not pre-filled.
const ModuleSpec moduleSpec = {/*singleInput=*/0, /*preCopy=*/0, renderEffect, /*begin=*/0,
                               /*end=*/0};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 0}},
    {OP_TAG_PARAM1, {.pointer = &falldownSide}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
