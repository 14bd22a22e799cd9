// The library's ten operators: each one's public description (names and
// words as vxhost uses them) beside the module description it renders with.
#ifndef VX_LIB_OPERATORTABLE_H
#define VX_LIB_OPERATORTABLE_H

#include "include/vxfx.h"
#include "operator/driver.h"

struct LibraryOperator {
  VxfxOperatorInfo info;
  const ModuleSpec* module;
  // Random numbers the effect draws in every field, whatever the picture and
  // parameters (earthquake: three shakes). Kept masks are drawn on the first
  // field of a use and are not counted.
  int drawsPerField;
  // For modules with a pre-copy: the effect into an output that does not
  // hold input 0, giving the bytes of the pre-copy and the effect; or null.
  int32_t (*renderOverInput0)(const RenderJob* job);
};

// The table, in the order of vxfx_operator; built once, on first use.
const LibraryOperator* libraryOperators(int* count);
// The operator of that name (case-insensitive), or null.
const LibraryOperator* findLibraryOperator(const char* name);

#endif  // VX_LIB_OPERATORTABLE_H
