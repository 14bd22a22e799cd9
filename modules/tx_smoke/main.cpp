// tx_smoke: the smoke wipe, input 1 drifting in through a soft cloud.
#include "effects/alpha.h"
#include "effects/smoke.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

const char ident[] = "$Id: smoke.cpp,v 1.5 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return alphaRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                     &job->area, /*reverse=*/0);
}

const ModuleSpec moduleSpec = {/*singleInput=*/0, /*preCopy=*/yuv8CopyArea, renderEffect,
                               /*begin=*/0,
                               /*end=*/alphaFreeMask};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 0}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

const uint8_t* alphaMask(void) { return smokeMask; }

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
