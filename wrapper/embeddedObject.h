// The module image a plug-in carries, written as a C++ array by the packer.
#ifndef VX_WRAPPER_EMBEDDEDOBJECT_H
#define VX_WRAPPER_EMBEDDEDOBJECT_H

#include <stdint.h>

extern "C" const uint8_t embeddedObject[];
extern "C" const uint32_t embeddedObjectSize;

#endif  // VX_WRAPPER_EMBEDDEDOBJECT_H
