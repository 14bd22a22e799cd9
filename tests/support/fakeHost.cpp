/*
 * Plays the host for driver tests. It serves copies of up to two input pictures through
 * field-provider callbacks, logs every get, put and free with its field index, and records rule
 * breaks as violations instead of failing. The constructor installs the instance as the provider
 * and the destructor removes it, so the most recently built host receives the calls. Each get
 * creates a Served record owned by served_. Its returned flag tells outstanding() which fields are
 * still out and lets find() flag a second give-back.
 */
#include "tests/support/fakeHost.h"

namespace vxtest {

FakeHost::FakeHost() {
  // The callbacks are static and get the instance back through the self pointer registered here.
  provider_ = {this, &FakeHost::get, &FakeHost::put, &FakeHost::release};
  // Two small default inputs, so a get works before any setInput.
  inputs_.assign(2, Picture(2, 2));
  opSetFieldProvider(&provider_);
}

FakeHost::~FakeHost() {
  opSetFieldProvider(nullptr);
  for (Served* s : served_) delete s;
}

void FakeHost::setInput(int32_t input, const Picture& picture) {
  // at() throws for any input other than 0 or 1.
  inputs_.at(static_cast<size_t>(input)) = picture;
}

int FakeHost::outstanding() const {
  int n = 0;
  for (const Served* s : served_) n += s->returned ? 0 : 1;
  return n;
}

// The logs and served fields are dropped, while the inputs, failing inputs and put result are kept
// for the next sequence.
void FakeHost::clear() {
  for (Served* s : served_) delete s;
  served_.clear();
  output_.clear();
  calls_.clear();
  fieldIndexes_.clear();
  violations_.clear();
}

FieldImage* FakeHost::get(void* self, int32_t input, int32_t fieldIndex) {
  auto* host = static_cast<FakeHost*>(self);
  host->calls_.push_back("get " + std::to_string(input));
  host->fieldIndexes_.push_back(fieldIndex);
  // An out-of-range input is logged as a violation and refused. A failing input is refused without
  // a violation, but both still appear in calls.
  if (input < 0 || input > 1) {
    host->violations_.push_back("input " + std::to_string(input) + " asked for");
    return nullptr;
  }
  if (host->failing_[input]) return nullptr;
  // Every get hands out a fresh copy, so writes by the driver never reach inputs_.
  host->served_.push_back(new Served{host->inputs_[static_cast<size_t>(input)], input, false});
  return &host->served_.back()->picture.field;
}

// Fields are matched by address. A field given back twice is flagged but still found, so the
// caller goes on with it.
FakeHost::Served* FakeHost::find(FieldImage* field, const char* what) {
  for (Served* s : served_) {
    if (&s->picture.field != field) continue;
    if (s->returned) violations_.push_back(std::string(what) + " of a field given back already");
    return s;
  }
  violations_.push_back(std::string(what) + " of a field never handed out");
  return nullptr;
}

int32_t FakeHost::put(void* self, FieldImage* field) {
  auto* host = static_cast<FakeHost*>(self);
  Served* s = host->find(field, "opPutField");
  if (!s) return -1;
  host->calls_.push_back("put " + std::to_string(s->input));
  // Only the first put of a field adds to the output. A repeated put is flagged by find, logged
  // again, and still returns putResult_.
  if (!s->returned) host->output_.push_back(s->picture);
  s->returned = true;
  return host->putResult_;
}

void FakeHost::release(void* self, FieldImage* field) {
  auto* host = static_cast<FakeHost*>(self);
  Served* s = host->find(field, "opFreeImage");
  if (!s) return;
  host->calls_.push_back("free " + std::to_string(s->input));
  // A free marks the field given back without recording any output.
  s->returned = true;
}

}  // namespace vxtest
