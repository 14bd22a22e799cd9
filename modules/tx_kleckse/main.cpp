// tx_kleckse: the blots wipe, input 1 coming in blot by blot. The blots mask
// is inflated on OP_ACTION_BEGIN (or by the first render that needs it) and
// released on OP_ACTION_END.
#include "effects/alpha.h"
#include "effects/kleckse.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

const char ident[] = "$Id: kleckse.cpp,v 1.3 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return alphaRender(0, job->lastField, job->fieldIndex, &job->view1, &job->view0, &job->out,
                     &job->area, /*reverse=*/0);
}

void beginUse(void) { kleckseLoadMask(); }

void endUse(void) {
  kleckseFreeMask();
  alphaFreeMask();
}

const ModuleSpec moduleSpec = {/*singleInput=*/0, /*preCopy=*/yuv8CopyArea, renderEffect, beginUse,
                               endUse};

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 0}},
    {OP_TAG_ACTION, {.action = mainAction}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

// A render without OP_ACTION_BEGIN, or after a failed one, inflates the mask
// itself; if that fails too, the render fails.
const uint8_t* alphaMask(void) { return kleckseMask ? kleckseMask : kleckseLoadMask(); }

int32_t mainRender(const ActionRequest* request) { return driverRender(request, &moduleSpec); }
int32_t mainAction(const ActionRequest* request) { return driverAction(request, &moduleSpec); }
OperatorTag* GetOperatorInfo(void) { return tags; }
