// fx_earthquake: the earthquake effect, input 0 shaken and zoomed at random
// on a black background.
#include "effects/earthquake.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace {

ParamRange shakeX = {PARAM_RANGE, 181, 4, 185, 0, 0, 15, 5};
ParamRange shakeY = {PARAM_RANGE, 182, 4, 186, 0, 0, 15, 5};
ParamRange shakeZoom = {PARAM_RANGE, 183, 4, 187, 0, 0, 15, 5};
ParamRange rampPercent = {PARAM_RANGE, 184, 4, 188, 0, 0, 99, 25};

const char ident[] = "$Id: earthquake.cpp,v 1.6 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return earthquakeRender(0, job->lastField, job->fieldIndex, &job->view0, &job->out, &job->area,
                          shakeX.value, shakeY.value, shakeZoom.value, rampPercent.value);
}

const ModuleSpec moduleSpec = {/*singleInput=*/1, /*preCopy=*/0, renderEffect, /*begin=*/0,
                               /*end=*/0};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 1}},
    {OP_TAG_PARAM1, {.pointer = &shakeX}},
    {OP_TAG_PARAM2, {.pointer = &shakeY}},
    {OP_TAG_PARAM3, {.pointer = &shakeZoom}},
    {OP_TAG_PARAM4, {.pointer = &rampPercent}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
