/*
 * Holds one process-wide field provider and forwards opGetField and opPutField to it, passing its
 * context. With none registered, they return null and -1.
 */
#include "host/oplib/fieldProvider.h"

#define VX_EXPORT __attribute__((visibility("default")))

namespace {
const OpFieldProvider* current = nullptr;
}

extern "C" {

// Only the pointer is kept, so the provider must stay alive while registered.
VX_EXPORT void opSetFieldProvider(const OpFieldProvider* provider) { current = provider; }

VX_EXPORT const OpFieldProvider* opFieldProvider(void) { return current; }

VX_EXPORT FieldImage* opGetField(int32_t input, int32_t fieldIndex) {
  if (!current) return nullptr;
  return current->getField(current->context, input, fieldIndex);
}

VX_EXPORT int32_t opPutField(FieldImage* field) {
  if (!current) return -1;
  return current->putField(current->context, field);
}

}  // extern "C"
