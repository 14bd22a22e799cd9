// The request a host passes to an action function, for tests.
#ifndef VX_TESTS_SUPPORT_ACTIONREQUEST_H
#define VX_TESTS_SUPPORT_ACTIONREQUEST_H

#include "operator/operator.h"

namespace vxtest {

inline ActionRequest actionRequest(uint16_t action, int32_t lastField = 0, int32_t fieldIndex = 0) {
  ActionRequest r{};
  r.action = action;
  r.lastField = lastField;
  r.fieldIndex = fieldIndex;
  return r;
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_ACTIONREQUEST_H
