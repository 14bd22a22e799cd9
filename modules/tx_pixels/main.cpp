// tx_pixels: the pixels transition, input 1 replacing input 0 in random blocks.
#include "effects/pixels.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

ParamRange blockSize = {PARAM_RANGE, 241, 4, 242, 0, 8, 25, 16};

const char ident[] = "$Id: pixels.cpp,v 1.4 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return pixelsRender(0, job->lastField, job->fieldIndex, job->request, &job->view1, &job->view0,
                      &job->out, &job->area, blockSize.value);
}

const ModuleSpec moduleSpec = {/*singleInput=*/0, /*preCopy=*/yuv8CopyArea, renderEffect,
                               /*begin=*/0,
                               /*end=*/pixelsFreeMask};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 0}},
    {OP_TAG_PARAM1, {.pointer = &blockSize}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
