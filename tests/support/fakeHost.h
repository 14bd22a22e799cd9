// A field provider for tests that drive module code directly: serves copies
// of given input pictures, records every call, and checks that each field
// handed out comes back exactly once.
#ifndef VX_TESTS_SUPPORT_FAKEHOST_H
#define VX_TESTS_SUPPORT_FAKEHOST_H

#include <string>
#include <vector>

#include "host/oplib/fieldProvider.h"
#include "tests/support/testPictures.h"

namespace vxtest {

class FakeHost {
 public:
  // Registers itself as the provider for its lifetime.
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // Inputs served for every field index (copied afresh at each opGetField).
  void setInput(int32_t input, const Picture& picture);
  void failInput(int32_t input) { failing_[input] = true; }
  void setPutResult(int32_t result) { putResult_ = result; }

  // "get 0", "get 1", "free 1", "put 0", ... in call order.
  const std::vector<std::string>& calls() const { return calls_; }
  // Field indexes asked for, in call order.
  const std::vector<int32_t>& fieldIndexes() const { return fieldIndexes_; }
  // The picture last handed to opPutField.
  const Picture* output() const { return output_.empty() ? nullptr : &output_.back(); }
  // Fields handed out and not yet given back, and contract violations seen.
  int outstanding() const;
  const std::vector<std::string>& violations() const { return violations_; }
  void clear();

 private:
  struct Served {
    Picture picture;
    int32_t input;
    bool returned;
  };
  static FieldImage* get(void* self, int32_t input, int32_t fieldIndex);
  static int32_t put(void* self, FieldImage* field);
  static void release(void* self, FieldImage* field);
  Served* find(FieldImage* field, const char* what);

  OpFieldProvider provider_{};
  std::vector<Picture> inputs_;
  bool failing_[2] = {false, false};
  int32_t putResult_ = 1;
  std::vector<Served*> served_;
  std::vector<Picture> output_;
  std::vector<std::string> calls_;
  std::vector<int32_t> fieldIndexes_;
  std::vector<std::string> violations_;
};

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_FAKEHOST_H
