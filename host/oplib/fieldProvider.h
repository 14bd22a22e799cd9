// Stand-ins for the host's two service libraries. The host program registers
// a field provider; opGetField, opPutField and opFreeImage forward to it.
#ifndef VX_HOST_OPLIB_FIELDPROVIDER_H
#define VX_HOST_OPLIB_FIELDPROVIDER_H

#include "operator/hostServices.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OpFieldProvider {
  void* context;
  FieldImage* (*getField)(void* context, int32_t input, int32_t fieldIndex);
  int32_t (*putField)(void* context, FieldImage* field);
  void (*freeImage)(void* context, FieldImage* field);
} OpFieldProvider;

// Registers the provider every service call goes to (null: none). Without a
// provider opGetField returns null and opPutField returns -1.
void opSetFieldProvider(const OpFieldProvider* provider);
const OpFieldProvider* opFieldProvider(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_HOST_OPLIB_FIELDPROVIDER_H
