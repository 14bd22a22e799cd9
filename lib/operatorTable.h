// The library's operators: each one's public description (names and words
// as vxhost uses them) beside the module it renders with, both made from the
// operator's one description.
#ifndef VX_LIB_OPERATORTABLE_H
#define VX_LIB_OPERATORTABLE_H

#include "include/vxfx.h"
#include "operator/driver.h"

struct LibraryOperator {
  VxfxOperatorInfo info;
  const ModuleSpec* module;
};

// The table, in the order of vxfx_operator; built once, on first use.
const LibraryOperator* libraryOperators(int* count);
// The operator of that name (case-insensitive), or null.
const LibraryOperator* findLibraryOperator(const char* name);

#endif  // VX_LIB_OPERATORTABLE_H
