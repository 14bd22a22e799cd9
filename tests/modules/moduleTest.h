// Helpers for module tests: reading the tag list, building requests, and the
// output a render must hand back when the module's effect, called directly
// on a fresh work picture, produces `work`.
#ifndef VX_TESTS_MODULES_MODULETEST_H
#define VX_TESTS_MODULES_MODULETEST_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "operator/module.h"
#include "tests/modules/moduleChecks.h"
#include "tests/support/actionRequest.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8Alloc.h"

namespace vxtest {

// Tag words of the module's list up to and including the end tag.
inline std::vector<uint32_t> tagWords() {
  std::vector<uint32_t> words;
  const OperatorTag* tag = GetOperatorInfo();
  for (;; ++tag) {
    words.push_back(tag->tag);
    if (tag->tag == OP_TAG_END) break;
  }
  return words;
}

inline const OperatorTag* findTag(uint32_t word) {
  for (const OperatorTag* tag = GetOperatorInfo(); tag->tag != OP_TAG_END; ++tag)
    if (tag->tag == word) return tag;
  return nullptr;
}

inline uint32_t tagNumber(uint32_t word) { return findTag(word)->value.number; }

template <class Descriptor>
Descriptor* descriptor(uint32_t word) {
  return static_cast<Descriptor*>(const_cast<void*>(findTag(word)->value.pointer));
}

inline bool identNames(const char* file) {
  const char* ident = static_cast<const char*>(findTag(OP_TAG_IDENT)->value.pointer);
  const std::string expected = std::string("$Id: ") + file + ",v ";
  return std::strncmp(ident, expected.c_str(), expected.size()) == 0;
}

// The module's action function answers every code but render with 0.
inline void expectOtherActionsAnswerZero() {
  for (uint16_t code : {0, 1, 2, 2, 4, 99}) {
    const ActionRequest r = actionRequest(code);
    EXPECT_EQ(mainAction(&r), 0) << code;
  }
}

}  // namespace vxtest

#endif  // VX_TESTS_MODULES_MODULETEST_H
