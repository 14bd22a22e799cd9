/* Packs: a common symbol, initialised data pointing into data, bss, and a
   call to a service. The globals keep the compiler from folding them away. */
#include <stddef.h>

void* malloc(size_t size);

int counter; /* common: built with -fcommon */
int goodValues[3] = {5, 6, 7};
int* goodValuesAt = &goodValues[1];
int goodZeros[8] = {0}; /* bss */

int* GetOperatorInfo(void) {
  counter += *goodValuesAt + goodZeros[3];
  return &counter;
}

void* goodGrab(size_t size) { return malloc(size); }
