/*
 * Carries host actions to a module. A render fetches the input fields, allocates a work field the
 * size of input 0 and fills a RenderJob from the request, the descriptors and the module's state.
 * It then runs driverRenderJob and hands input 0 to opPutField. Begin and end call the module's
 * optional hooks. driverTagList builds the module's tag list on its first call only.
 */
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

void fillJob(RenderJob* job, const ActionRequest* request, const ModuleSpec* moduleSpec,
             const DriverDescriptors* descriptors, void* state, const FieldImage* input1,
             const FieldImage* input0) {
  // A lastField of 0 or below becomes 1, e.g. 0 gives 1.
  job->lastField = safeLastField(request->lastField);
  job->fieldIndex = request->fieldIndex;
  // A single-input effect gets an empty view1: null data, width and height 0.
  if (input1) {
    yuv8ViewOfField(&job->view1, input1);
  } else {
    job->view1.data = 0;
    job->view1.width = job->view1.height = 0;
  }
  yuv8ViewOfField(&job->view0, input0);
  yuv8AreaOfField(&job->area, input0);
  const int32_t count = moduleSpec->description->paramCount;
  // Slots past the description's paramCount are set to 0, and only described slots read their
  // descriptor.
  for (int32_t i = 0; i < DRIVER_MAX_PARAMS; ++i) {
    job->params[i] = i < count ? driverParamValue(&descriptors->params[i]) : 0;
  }
  job->state = state;
  job->random = 0;
}

// Renders request->fieldIndex: -1 on failure, else opPutField's result.
int32_t driverRender(const ActionRequest* request, const ModuleSpec* moduleSpec,
                     const DriverDescriptors* descriptors, void* state) {
  FieldImage* input0 = opGetField(0, request->fieldIndex);
  if (!input0) return -1;
  FieldImage* input1 = 0;
  // Input 1 is fetched only for a transition. If it is missing, input 0 is freed before failing.
  if (!moduleSpec->description->singleInput) {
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
  fillJob(&job, request, moduleSpec, descriptors, state, input1, input0);
  const int32_t result = driverRenderJob(moduleSpec, &job, work, input0);
  free(work);
  // On failure both inputs are freed. On success input 1 is freed, and input 0 goes to opPutField
  // instead of opFreeImage.
  if (result != 0) {
    giveBack(input1, input0);
    return -1;
  }
  if (input1) opFreeImage(input1);
  return opPutField(input0);
}

void addTag(OperatorTag* tags, int32_t* count, uint32_t tag, OperatorTagValue value) {
  tags[*count].tag = tag;
  tags[*count].value = value;
  ++*count;
}

}  // namespace

int32_t driverAction(const ActionRequest* request, const ModuleSpec* moduleSpec,
                     const DriverDescriptors* descriptors, void* state) {
  switch (request->action) {
    case OP_ACTION_RENDER:
      return driverRender(request, moduleSpec, descriptors, state);
    case OP_ACTION_BEGIN:
      // A null hook is skipped, and the action still returns 0.
      if (moduleSpec->begin) moduleSpec->begin(state);
      return 0;
    case OP_ACTION_END:
      if (moduleSpec->end) moduleSpec->end(state);
      return 0;
    // Any other action does nothing and returns 0.
    default:
      return 0;
  }
}

OperatorTag* driverTagList(const ModuleSpec* moduleSpec, OperatorActionFn action, OperatorTag* tags,
                           DriverDescriptors* descriptors) {
  // A list that already starts with OP_TAG_00 was built by an earlier call, so it is returned
  // unchanged.
  if (tags[0].tag == OP_TAG_00) return tags;
  const OperatorDescription* description = moduleSpec->description;
  int32_t count = 0;
  OperatorTagValue value;
  value.number = 0;
  addTag(tags, &count, OP_TAG_00, value);
  value.number = description->singleInput ? 1 : 0;
  addTag(tags, &count, OP_TAG_SINGLE_INPUT, value);
  // Each described parameter adds one tag, OP_TAG_PARAM1 + i, so the list holds 6 + paramCount
  // tags, e.g. 7 for one parameter.
  for (int32_t i = 0; i < description->paramCount; ++i) {
    value.pointer = &descriptors->params[i];
    addTag(tags, &count, OP_TAG_PARAM1 + static_cast<uint32_t>(i), value);
  }
  value.action = action;
  addTag(tags, &count, OP_TAG_ACTION, value);
  value.pointer = description->ident;
  addTag(tags, &count, OP_TAG_IDENT, value);
  value.number = 1;
  addTag(tags, &count, OP_TAG_0D, value);
  value.number = 0;
  addTag(tags, &count, OP_TAG_END, value);
  return tags;
}
