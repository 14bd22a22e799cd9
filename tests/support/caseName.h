// Names parameterised test cases after the `name` member of their row.
#ifndef VX_TESTS_SUPPORT_CASENAME_H
#define VX_TESTS_SUPPORT_CASENAME_H

#include <gtest/gtest.h>

#include <string>

namespace vxtest {

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_CASENAME_H
