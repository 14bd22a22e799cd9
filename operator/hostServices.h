// The host's field services the render driver calls. A plug-in imports them
// from the host's libraries; an image has them bound by the loader.
#ifndef VX_OPERATOR_HOSTSERVICES_H
#define VX_OPERATOR_HOSTSERVICES_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Field `fieldIndex` of input 0 or 1, or null when it is not available.
FieldImage* opGetField(int32_t input, int32_t fieldIndex);
// Takes the field as the output of the current render; the result is the render's.
int32_t opPutField(FieldImage* field);
// Takes the field back unused.
void opFreeImage(FieldImage* field);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_OPERATOR_HOSTSERVICES_H
