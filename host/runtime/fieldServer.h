// The host's side of opGetField, opPutField and opFreeImage: serves fresh
// copies of input fields to the module and keeps the ownership rule. Every
// field handed out during an action call must come back exactly once, by
// opPutField or opFreeImage, before the call returns; anything else is
// recorded as a contract violation.
#ifndef VX_HOST_RUNTIME_FIELDSERVER_H
#define VX_HOST_RUNTIME_FIELDSERVER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/oplib/fieldProvider.h"
#include "host/runtime/picture.h"
#include "host/runtime/usePlan.h"

namespace vxhost {

class FieldServer {
 public:
  // Registers itself with the service libraries for its lifetime (one at a time).
  FieldServer();
  ~FieldServer();
  FieldServer(const FieldServer&) = delete;
  FieldServer& operator=(const FieldServer&) = delete;

  // What later calls serve: inputs 0..inputCount-1, each field with `area`.
  void serve(InputSource source, int32_t inputCount, const FieldArea& area);

  // Brackets one action call. endCall records every field not given back.
  void beginCall();
  void endCall();

  // The picture handed to opPutField in the last call; false if none was.
  bool takeOutput(Picture* output);
  // Violations since the last clearViolations, one line each.
  const std::vector<std::string>& violations() const { return violations_; }
  void clearViolations() { violations_.clear(); }

 private:
  enum class State { kOut, kPut, kFreed };
  struct Served {
    FieldImage field{};
    Picture picture;
    int32_t input = 0;
    State state = State::kOut;
  };

  static FieldImage* getField(void* self, int32_t input, int32_t fieldIndex);
  static int32_t putField(void* self, FieldImage* field);
  static void freeImage(void* self, FieldImage* field);
  Served* giveBack(FieldImage* field, const char* service, State state);
  void violation(const std::string& what) { violations_.push_back(what); }

  OpFieldProvider provider_{};
  InputSource source_;
  int32_t inputCount_ = 0;
  FieldArea area_;
  bool inCall_ = false;
  std::vector<std::unique_ptr<Served>> served_;  // fields of the current call
  std::vector<std::unique_ptr<Served>> kept_;    // never given back: never freed either
  std::unique_ptr<Served> output_;
  std::vector<std::string> violations_;
};

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_FIELDSERVER_H
