// The part of a render that images and the library share: the effect into
// the work picture and the work picture's area back into the target field.
#include "operator/driver.h"
#include "yuv8/yuv8Alloc.h"

int32_t driverParamValue(const ParamDescriptor* descriptor) {
  return descriptor->header.kind == PARAM_RANGE ? descriptor->range.value
                                                : descriptor->choice.value;
}

int32_t driverRenderJob(const ModuleSpec* moduleSpec, RenderJob* job, uint8_t* work,
                        const FieldImage* target) {
  yuv8ViewOfField(&job->out, target);
  job->out.data = work;
  if (moduleSpec->preCopy) moduleSpec->preCopy(&job->view0, &job->out, &job->area);
  const int32_t result = moduleSpec->renderEffect(job);
  // The copy back comes before the result is looked at: a failed effect may
  // leave partial output in input 0's area.
  yuv8CopyAreaToField(&job->out, target);
  return result;
}
