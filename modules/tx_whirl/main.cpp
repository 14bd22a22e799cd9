// tx_whirl: four quarters spiral in (input 1 over input 0) or out (input 0 off input 1).
#include "effects/whirl.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace {

// Text identifiers of the two choices: whirl in, whirl out.
const int32_t directionChoices[] = {222, 223, 0};
ParamChoice whirlDirection = {PARAM_CHOICE, 221, 0, directionChoices, 0};

const char ident[] = "$Id: whirl.cpp,v 1.3 2026/11/30 11:21:02 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return whirlRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                     &job->area, whirlDirection.value);
}

// The effect lays its own base picture, so the work picture is not pre-filled.
const ModuleSpec moduleSpec = {/*singleInput=*/0, /*preCopy=*/0, renderEffect, /*begin=*/0,
                               /*end=*/0};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 0}},
    {OP_TAG_PARAM1, {.pointer = &whirlDirection}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
