/*
 * Data holds malloc's address, which packing must refuse to represent.
 */
#include <stddef.h>
void* malloc(size_t size);
void* (*serviceInDataPointer)(size_t) = malloc;
void* GetOperatorInfo(void) { return &serviceInDataPointer; }
