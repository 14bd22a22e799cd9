// Checks shared by the module tests: the tag list's shape and one render
// through mainAction with a fake host.
#ifndef VX_TESTS_MODULES_MODULECHECKS_H
#define VX_TESTS_MODULES_MODULECHECKS_H

#include <string>
#include <vector>

#include "operator/operator.h"
#include "tests/support/testPictures.h"

namespace vxtest {

// The list of a two-input module with one choice parameter, in the fixed tag order.
void expectChoiceModuleTags(OperatorTag* tags, uint16_t nameId, int32_t style,
                            const std::vector<int32_t>& choices, const std::string& identFile);

// Renders field fieldIndex of 0..lastField through mainAction with the given
// inputs; expects the host exchange of a successful render and returns the
// picture handed to opPutField.
Picture renderThroughHost(const Picture& input0, const Picture& input1, int32_t lastField,
                          int32_t fieldIndex);

// input0 with its area replaced by the area of `work`.
Picture withAreaOf(const Picture& input0, const Picture& work);

}  // namespace vxtest

#endif  // VX_TESTS_MODULES_MODULECHECKS_H
