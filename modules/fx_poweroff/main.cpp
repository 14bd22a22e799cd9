// fx_poweroff: the power-off effect, input 0 collapsing into a bright band,
// a shrinking white line, then black.
#include "effects/poweroff.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace {

const char ident[] = "$Id: poweroff.cpp,v 1.2 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return poweroffRender(0, job->lastField, job->fieldIndex, &job->view0, &job->out, &job->area);
}

const ModuleSpec moduleSpec = {/*singleInput=*/1, /*preCopy=*/0, renderEffect, /*begin=*/0,
                               /*end=*/0};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 1}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
