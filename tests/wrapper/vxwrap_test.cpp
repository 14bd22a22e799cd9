// The exported entry points, through dlopen as a host reaches them: the first
// GetOperatorInfo maps the image and redirects the action entry, later calls
// return the same list, OperatorAction forwards only after a successful load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "operator/operator.h"
#include "tests/support/actionRequest.h"

namespace {

class Library {
 public:
  explicit Library(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    EXPECT_NE(handle_, nullptr) << dlerror();
  }
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  template <typename Fn>
  Fn symbol(const char* name) const {
    return handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name)) : nullptr;
  }

 private:
  void* handle_;
};

const OperatorTag* actionTag(const OperatorTag* list) {
  for (const OperatorTag* tag = list; tag->tag != OP_TAG_END; ++tag)
    if (tag->tag == OP_TAG_ACTION) return tag;
  return nullptr;
}

TEST(VxwrapTest, RedirectsTheActionEntryOnceAndForwards) {
  Library plugin(VX_PLUGIN_DIR "/tx_pixels.so");
  auto getInfo = plugin.symbol<GetOperatorInfoFn>("GetOperatorInfo");
  auto action = plugin.symbol<OperatorActionFn>("OperatorAction");
  ASSERT_TRUE(getInfo && action);
  const ActionRequest other = vxtest::actionRequest(4, /*lastField=*/4);
  EXPECT_EQ(action(&other), -1) << "nothing to forward to before the first GetOperatorInfo";

  OperatorTag* first = getInfo();
  ASSERT_NE(first, nullptr);
  OperatorTag* second = getInfo();
  EXPECT_EQ(second, first);
  const OperatorTag* tag = actionTag(second);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->value.action, action);
  // Codes the module ignores answer 0 once forwarded; END with nothing held too.
  EXPECT_EQ(action(&other), 0);
  const ActionRequest end = vxtest::actionRequest(OP_ACTION_END, /*lastField=*/4);
  EXPECT_EQ(action(&end), 0);
}

TEST(VxwrapTest, AFailedLoadAnswersNullAndLeavesNothingToForward) {
  Library plugin(VX_NO_ENTRY_LIBRARY);
  auto getInfo = plugin.symbol<GetOperatorInfoFn>("GetOperatorInfo");
  auto action = plugin.symbol<OperatorActionFn>("OperatorAction");
  ASSERT_TRUE(getInfo && action);
  const ActionRequest end = vxtest::actionRequest(OP_ACTION_END, /*lastField=*/4);
  EXPECT_EQ(action(&end), -1);
  EXPECT_EQ(getInfo(), nullptr);
  EXPECT_EQ(action(&end), -1);
  EXPECT_EQ(getInfo(), nullptr) << "a later call tries again and fails the same way";
  EXPECT_EQ(action(&end), -1);
}

}  // namespace
