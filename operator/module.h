// What every module's main unit defines: its own GetOperatorInfo (the tag
// list), the action function it publishes and its render driver.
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
// Renders one field: -1 on failure, else the host's opPutField result.
int32_t mainRender(const ActionRequest* request);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_OPERATOR_MODULE_H
