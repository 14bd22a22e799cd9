// tx_stripin: the strip-in transition, seven bouncing strips of input 1,
// vertical or horizontal, zooming out over input 0.
#include "effects/stripin.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace {

const int32_t orientationChoices[] = {3, 5, 0};
ParamChoice orientation = {PARAM_CHOICE, 211, 1, orientationChoices, 0};

const char ident[] = "$Id: stripin.cpp,v 1.5 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return stripinRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                       &job->area, orientation.value);
}

const ModuleSpec moduleSpec = {/*singleInput=*/0, /*preCopy=*/0, renderEffect, /*begin=*/0,
                               /*end=*/0};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 0}},
    {OP_TAG_PARAM1, {.pointer = &orientation}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
