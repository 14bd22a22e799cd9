// The action function and render driver every module shares. A module
// describes its differences in a ModuleSpec (inputs, pre-copy, how its
// effect is called, what BEGIN and END do) and forwards its requests here.
//
// A render fetches the inputs from the host, renders into a full-size work
// picture, copies the work picture's area back into input 0 and hands input 0
// back as the output; every field fetched is given back exactly once.
#ifndef VX_OPERATOR_DRIVER_H
#define VX_OPERATOR_DRIVER_H

#include "operator/operator.h"
#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// What one render hands the module's effect. view1 is unset for
// single-input modules.
typedef struct RenderJob {
  const ActionRequest* request;
  int32_t lastField;  // never below 1
  int32_t fieldIndex;
  ImageView view1;
  ImageView view0;
  ImageView out;
  ImageArea area;
} RenderJob;

typedef struct ModuleSpec {
  int32_t singleInput;  // 1: only input 0 is fetched
  // Copies input 0's area into the work picture before the effect runs, or
  // null. A pointer rather than a flag, so that modules without the pre-copy
  // need not carry the area copy.
  void (*preCopy)(const ImageView* src, const ImageView* dst, const ImageArea* area);
  // Calls the effect with the module's parameter arguments; 0 for done.
  int32_t (*renderEffect)(const RenderJob* job);
  void (*begin)(void);  // OP_ACTION_BEGIN, or null
  void (*end)(void);    // OP_ACTION_END, or null
} ModuleSpec;

// Dispatches on request->action: render, begin, end; any other code returns 0.
int32_t driverAction(const ActionRequest* request, const ModuleSpec* moduleSpec);
// Renders request->fieldIndex: -1 on failure, else opPutField's result.
int32_t driverRender(const ActionRequest* request, const ModuleSpec* moduleSpec);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_OPERATOR_DRIVER_H
