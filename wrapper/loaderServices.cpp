/*
 * Supplies the functions a mapped image may import by name, each a thin wrapper that realigns the
 * stack before forwarding to the host or C library. loaderFindService scans a table ended by a
 * null name, and the loader binds an imported symbol to the matching entry's address. Because
 * uncompress is referenced only weakly, its entry's address is null when zlib is not linked.
 * loaderZeroStub returns 0 and stands in for names the table does not list.
 */
#include "wrapper/loaderServices.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "operator/hostServices.h"

// Bound only in programs that link zlib; elsewhere its address is null.
#pragma weak uncompress

#define VX_SERVICE __attribute__((force_align_arg_pointer))

namespace {

VX_SERVICE FieldImage* serviceGetField(int32_t input, int32_t fieldIndex) {
  return opGetField(input, fieldIndex);
}
VX_SERVICE int32_t servicePutField(FieldImage* field) { return opPutField(field); }
VX_SERVICE void serviceFreeImage(FieldImage* field) { opFreeImage(field); }
VX_SERVICE void* serviceMalloc(size_t size) { return malloc(size); }
VX_SERVICE void serviceFree(void* block) { free(block); }
VX_SERVICE void* serviceCalloc(size_t count, size_t size) { return calloc(count, size); }
VX_SERVICE void* serviceMemcpy(void* dst, const void* src, size_t size) {
  return memcpy(dst, src, size);
}
VX_SERVICE void* serviceMemset(void* dst, int value, size_t size) {
  return memset(dst, value, size);
}
VX_SERVICE int serviceRand(void) { return rand(); }
VX_SERVICE double serviceSin(double x) { return sin(x); }
VX_SERVICE double serviceCos(double x) { return cos(x); }
VX_SERVICE int serviceUncompress(Bytef* dst, uLongf* dstSize, const Bytef* src, uLong srcSize) {
  return uncompress(dst, dstSize, src, srcSize);
}

// The auto parameter makes this a template, so every service signature converts to the table's
// void pointer.
void* address(auto function) { return reinterpret_cast<void*>(function); }

const LoaderService standardServices[] = {
    {"opGetField", address(serviceGetField)},
    {"opPutField", address(servicePutField)},
    {"opFreeImage", address(serviceFreeImage)},
    {"malloc", address(serviceMalloc)},
    {"free", address(serviceFree)},
    {"calloc", address(serviceCalloc)},
    {"memcpy", address(serviceMemcpy)},
    {"memset", address(serviceMemset)},
    {"rand", address(serviceRand)},
    {"sin", address(serviceSin)},
    {"cos", address(serviceCos)},
    {"uncompress", &uncompress ? address(serviceUncompress) : nullptr},
    {nullptr, nullptr},
};

}  // namespace

const LoaderService* loaderStandardServices(void) { return standardServices; }

const LoaderService* loaderFindService(const LoaderService* services, const char* name) {
  // Stops at the null-name sentinel; with duplicate names the earlier entry wins.
  for (const LoaderService* s = services; s->name; ++s) {
    if (strcmp(s->name, name) == 0) return s;
  }
  return nullptr;
}

extern "C" VX_SERVICE int32_t loaderZeroStub(void) { return 0; }
