// What every module's main unit defines (through VX_MODULE_ENTRY_POINTS):
// its own GetOperatorInfo (the tag list) and the action function it
// publishes in that list.
#ifndef VX_OPERATOR_MODULE_H
#define VX_OPERATOR_MODULE_H

#include "operator/operator.h"

#ifdef __cplusplus
extern "C" {
#endif

// The module's static tag list; the same object on every call.
OperatorTag* GetOperatorInfo(void);
// Dispatches begin, end and render requests; any other code returns 0.
int32_t mainAction(const ActionRequest* request);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_OPERATOR_MODULE_H
