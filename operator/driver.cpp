#include "operator/driver.h"

#include <stdlib.h>

#include "operator/hostServices.h"
#include "yuv8/yuv8Alloc.h"

namespace {

// The host never sends lastField below 1; several effects divide by it.
int32_t safeLastField(int32_t lastField) { return lastField < 1 ? 1 : lastField; }

void giveBack(FieldImage* input1, FieldImage* input0) {
  if (input1) opFreeImage(input1);
  opFreeImage(input0);
}

}  // namespace

int32_t driverRender(const ActionRequest* request, const ModuleSpec* moduleSpec) {
  FieldImage* input0 = opGetField(0, request->fieldIndex);
  if (!input0) return -1;
  FieldImage* input1 = 0;
  if (!moduleSpec->singleInput) {
    input1 = opGetField(1, request->fieldIndex);
    if (!input1) {
      opFreeImage(input0);
      return -1;
    }
  }
  uint8_t* work = yuv8AllocField(input0->width, input0->height);
  if (!work) {
    giveBack(input1, input0);
    return -1;
  }

  RenderJob job;
  job.request = request;
  job.lastField = safeLastField(request->lastField);
  job.fieldIndex = request->fieldIndex;
  if (input1) {
    yuv8ViewOfField(&job.view1, input1);
  } else {
    job.view1.data = 0;
    job.view1.width = job.view1.height = 0;
  }
  yuv8ViewOfField(&job.view0, input0);
  yuv8ViewOfField(&job.out, input0);
  job.out.data = work;
  yuv8AreaOfField(&job.area, input0);
  if (moduleSpec->preCopy) moduleSpec->preCopy(&job.view0, &job.out, &job.area);

  int32_t result = moduleSpec->renderEffect(&job);
  // The copy back comes before the result is looked at: a failed effect may
  // leave partial output in input 0's area.
  yuv8CopyAreaToField(&job.out, input0);
  free(work);
  if (result != 0) {
    giveBack(input1, input0);
    return -1;
  }
  if (input1) opFreeImage(input1);
  return opPutField(input0);
}

int32_t driverAction(const ActionRequest* request, const ModuleSpec* moduleSpec) {
  switch (request->action) {
    case OP_ACTION_RENDER:
      return driverRender(request, moduleSpec);
    case OP_ACTION_BEGIN:
      if (moduleSpec->begin) moduleSpec->begin();
      return 0;
    case OP_ACTION_END:
      if (moduleSpec->end) moduleSpec->end();
      return 0;
    default:
      return 0;
  }
}
