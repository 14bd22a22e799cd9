// tx_across: the across transition, the two pictures squeezed into opposite
// corners of the area around a split point on a diagonal.
#include "effects/across.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

const int32_t directionChoices[] = {2, 4, 6, 8, 0};
ParamChoice direction = {PARAM_CHOICE, 171, 1, directionChoices, 0};

const char ident[] = "$Id: across.cpp,v 1.3 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return acrossRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                      &job->area, direction.value);
}

const ModuleSpec moduleSpec = {/*singleInput=*/0, /*preCopy=*/yuv8CopyArea, renderEffect,
                               /*begin=*/0,
                               /*end=*/0};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 0}},
    {OP_TAG_PARAM1, {.pointer = &direction}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
