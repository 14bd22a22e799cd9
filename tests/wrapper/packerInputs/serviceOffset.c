/*
 * The entry takes malloc's address plus 4, a service reference packing refuses.
 */
#include <stddef.h>
void* malloc(size_t size);
size_t GetOperatorInfo(void) { return (size_t)malloc + 4; }
