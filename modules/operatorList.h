// Every operator the build found in the module folders, by its description:
// transitions first, then effects, each kind in the order of their names.
#ifndef VX_MODULES_OPERATORLIST_H
#define VX_MODULES_OPERATORLIST_H

#include "operator/description.h"

// The descriptions in list order; `count` gets their number.
const OperatorDescription* const* operatorDescriptions(int* count);
// The operator of that name (case-insensitive), or null.
const OperatorDescription* findOperatorDescription(const char* name);
// The parameter whose contract name identifier is `nameId`, in any operator,
// or null: how a host names the parameters of a plug-in it loaded.
const ParamDescription* findParamDescription(uint16_t nameId);
// Whether `a` comes before `b` in the list.
bool operatorListsBefore(const OperatorDescription& a, const OperatorDescription& b);

#endif  // VX_MODULES_OPERATORLIST_H
