// The services an image may import, by name, and the stub that stands in for
// any other name. Every entry point here realigns the stack on entry: images
// from older tool chains call with 4-byte alignment only, while our C runtime
// may assume 16.
#ifndef VX_WRAPPER_LOADERSERVICES_H
#define VX_WRAPPER_LOADERSERVICES_H

#include <stdint.h>

struct LoaderService {
  const char* name;  // as in C, without the image's leading underscore
  void* address;     // null: the service is not linked into this program
};

// opGetField, opPutField, opFreeImage, malloc, free, calloc, memcpy, memset,
// rand, sin, cos and uncompress, ended by a null name. uncompress has a null
// address unless the program links zlib with a strong reference to it
// (vxzlibservice, or the anchor the packer writes for images that import it).
const LoaderService* loaderStandardServices(void);

// The entry of `services` named `name`, or null.
const LoaderService* loaderFindService(const LoaderService* services, const char* name);

// Ignores its arguments and returns 0.
extern "C" int32_t loaderZeroStub(void);

#endif  // VX_WRAPPER_LOADERSERVICES_H
