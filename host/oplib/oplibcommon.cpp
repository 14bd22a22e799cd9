/*
 * opFreeImage forwards to the registered provider's freeImage, and does nothing when there is
 * none.
 */
#include "host/oplib/fieldProvider.h"

extern "C" __attribute__((visibility("default"))) void opFreeImage(FieldImage* field) {
  const OpFieldProvider* provider = opFieldProvider();
  if (provider) provider->freeImage(provider->context, field);
}
