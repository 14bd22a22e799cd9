#include "host/vxhost/fieldPipeline.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "host/vxhost/cliError.h"

namespace vxhost {
namespace {

// What one output picture is made of.
struct Step {
  enum class Kind { kPass, kRender, kEnd };
  Kind kind = Kind::kEnd;
  int32_t useField = -1;
  int64_t fields[2] = {-1, -1};  // the field read from each clip, -1: none
  bool untilEnd = false;         // a tail field: where the clip has none, the output ends
};

Step stepAt(const FieldSchedule& schedule, int64_t at) {
  Step step;
  const int64_t useEnd = schedule.head + schedule.lastField + 1;
  if (at < schedule.head) {
    step.kind = Step::Kind::kPass;
    step.fields[0] = at;
  } else if (at < useEnd) {
    step.kind = Step::Kind::kRender;
    step.useField = static_cast<int32_t>(at - schedule.head);
    step.fields[0] = at;
    if (schedule.useInputs == 2) step.fields[1] = step.useField;
  } else if (schedule.tailFrom >= 0) {
    step.kind = Step::Kind::kPass;
    step.fields[schedule.tailInput] = schedule.tailFrom + (at - useEnd);
    step.untilEnd = true;
  }
  return step;
}

// A picture in flight. Slots are reused in turn and keep their pictures'
// storage, so a long render allocates only while its first pictures pass.
struct Slot {
  enum class State { kFilling, kReady, kRendering, kDone };
  int64_t seq = -1;
  Step step;
  int32_t pending = 0;  // clips still to read into it
  State state = State::kFilling;
  Picture inputs[2];
  Picture output;
  std::string error;
  int32_t errorStatus = 0;
  bool end = false;
};

class Pipeline {
 public:
  Pipeline(std::vector<std::unique_ptr<ClipSource>>& clips, const FieldSchedule& schedule,
           size_t slots)
      : clips_(clips), schedule_(schedule), slots_(slots) {}
  ~Pipeline() { stop(); }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  void start(std::vector<std::unique_ptr<FieldRenderer>>& renderers);
  PipelineResult writeAll(const PictureWriter& write);

 private:
  using Lock = std::unique_lock<std::mutex>;
  using Clock = std::chrono::steady_clock;

  void stop();
  template <typename Body>
  void guarded(Body body);
  void readClip(size_t clip);
  void renderFields(FieldRenderer& renderer);
  Slot& slotAt(int64_t seq);
  Slot* readySlot();
  void filled(Slot& slot, const std::string& error, bool missing);

  std::vector<std::unique_ptr<ClipSource>>& clips_;
  const FieldSchedule schedule_;
  std::mutex mutex_;
  // Each kind of thread waits on its own condition: readers for a slot to
  // be freed, workers for a picture to be ready, the writer for one to be done.
  std::condition_variable freed_, ready_, done_;
  std::vector<Slot> slots_;
  int64_t released_ = 0;  // pictures written; slots hold released_ onwards
  bool stopping_ = false;
  std::string fatal_;  // an unexpected failure of a thread (out of memory)
  double renderSeconds_ = 0;
  std::vector<std::thread> threads_;
};

void Pipeline::start(std::vector<std::unique_ptr<FieldRenderer>>& renderers) {
  for (size_t clip = 0; clip < clips_.size(); ++clip) {
    threads_.emplace_back([this, clip] { guarded([&] { readClip(clip); }); });
  }
  for (auto& renderer : renderers) {
    FieldRenderer* r = renderer.get();
    threads_.emplace_back([this, r] { guarded([&] { renderFields(*r); }); });
  }
}

void Pipeline::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  for (std::condition_variable* wake : {&freed_, &ready_, &done_}) wake->notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

template <typename Body>
void Pipeline::guarded(Body body) {
  try {
    body();
  } catch (const std::exception& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fatal_.empty()) fatal_ = e.what();
    stopping_ = true;
    for (std::condition_variable* wake : {&freed_, &ready_, &done_}) wake->notify_all();
  }
}

// The slot of picture `seq`, set up for it on first use; seq lies in
// released_ .. released_ + slots - 1. Called under the lock.
Slot& Pipeline::slotAt(int64_t seq) {
  Slot& slot = slots_[static_cast<size_t>(seq) % slots_.size()];
  if (slot.seq == seq) return slot;
  slot.seq = seq;
  slot.step = stepAt(schedule_, seq);
  slot.pending = (slot.step.fields[0] >= 0) + (slot.step.fields[1] >= 0);
  slot.error.clear();
  slot.end = slot.step.kind == Step::Kind::kEnd;
  slot.state = slot.end ? Slot::State::kDone : Slot::State::kFilling;
  return slot;
}

// The earliest picture whose inputs are all read and which no worker has
// taken, or null. Called under the lock.
Slot* Pipeline::readySlot() {
  for (int64_t seq = released_; seq < released_ + static_cast<int64_t>(slots_.size()); ++seq) {
    Slot& slot = slots_[static_cast<size_t>(seq) % slots_.size()];
    if (slot.seq == seq && slot.state == Slot::State::kReady) return &slot;
  }
  return nullptr;
}

void Pipeline::filled(Slot& slot, const std::string& error, bool missing) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!error.empty() && slot.error.empty()) {
    slot.error = error;
    slot.errorStatus = kExitBadInput;
  }
  slot.end = slot.end || missing;
  if (--slot.pending > 0) return;
  if (slot.step.kind == Step::Kind::kRender && slot.error.empty()) {
    slot.state = Slot::State::kReady;
    ready_.notify_one();
  } else {
    slot.state = Slot::State::kDone;
    done_.notify_one();
  }
}

// Reads clip `clip`'s fields for every picture that takes one, in order, as
// far ahead as free slots allow; stops at its first reading error.
void Pipeline::readClip(size_t clip) {
  ClipSource& source = *clips_[clip];
  const int64_t useEnd = schedule_.head + schedule_.lastField + 1;
  for (int64_t seq = 0;; ++seq) {
    const Step step = stepAt(schedule_, seq);
    if (step.kind == Step::Kind::kEnd) return;
    const int64_t n = step.fields[clip];
    if (n < 0) {
      if (seq >= useEnd) return;  // the tail reads the other clip
      continue;
    }
    Slot* slot = nullptr;
    {
      Lock lock(mutex_);
      freed_.wait(
          lock, [&] { return stopping_ || seq < released_ + static_cast<int64_t>(slots_.size()); });
      if (stopping_) return;
      slot = &slotAt(seq);
    }
    // The slot's input from this clip is this thread's until it is filled.
    const bool missing = step.untilEnd && !source.hasField(n);
    const Picture* picture = missing ? nullptr : source.field(n);
    if (picture) slot->inputs[clip] = *picture;
    std::string error = source.error();
    if (!missing && !picture && error.empty()) error = source.name() + " has no fields";
    filled(*slot, error, missing);
    if (missing || !error.empty()) return;
  }
}

void Pipeline::renderFields(FieldRenderer& renderer) {
  Lock lock(mutex_);
  for (;;) {
    Slot* slot = nullptr;
    ready_.wait(lock, [&] { return stopping_ || (slot = readySlot()) != nullptr; });
    if (stopping_) return;
    slot->state = Slot::State::kRendering;
    lock.unlock();
    std::string error;
    const Clock::time_point start = Clock::now();
    const Picture* input1 = schedule_.useInputs == 2 ? &slot->inputs[1] : nullptr;
    const bool rendered =
        renderer.render(slot->step.useField, slot->inputs[0], input1, &slot->output, &error);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    lock.lock();
    renderSeconds_ += seconds;
    if (!rendered) {
      slot->error = error;
      slot->errorStatus = kExitOperatorFailed;
    }
    slot->state = Slot::State::kDone;
    done_.notify_one();
  }
}

PipelineResult Pipeline::writeAll(const PictureWriter& write) {
  PipelineResult result;
  for (;;) {
    Slot* slot = nullptr;
    {
      Lock lock(mutex_);
      done_.wait(lock,
                 [&] { return !fatal_.empty() || slotAt(released_).state == Slot::State::kDone; });
      if (!fatal_.empty()) throw CliError(kExitOperatorFailed, fatal_);
      slot = &slotAt(released_);
    }
    // A done slot is this thread's until it is released.
    if (!slot->error.empty()) throw CliError(slot->errorStatus, slot->error);
    if (slot->end) break;
    const Step& step = slot->step;
    if (step.kind == Step::Kind::kRender) {
      write(step.useField, slot->output);
      result.fieldsRendered = step.useField + 1;
    } else {
      write(-1, slot->inputs[step.fields[0] >= 0 ? 0 : 1]);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++released_;
    }
    freed_.notify_all();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  result.renderSeconds = renderSeconds_;
  return result;
}

}  // namespace

size_t pipelineSlots(size_t workers, uint64_t slotBytes) {
  constexpr uint64_t kInFlightBytes = uint64_t{256} << 20;
  // Reading the clips takes longer than rendering: room for the readers to
  // run ahead of a slow field or write keeps them busy.
  constexpr uint64_t kReadAhead = 8;
  const uint64_t wanted = uint64_t{workers} + kReadAhead;
  const uint64_t fit = slotBytes > 0 ? kInFlightBytes / slotBytes : wanted;
  return static_cast<size_t>(std::max<uint64_t>(3, std::min(wanted, fit)));
}

PipelineResult runFieldPipeline(std::vector<std::unique_ptr<ClipSource>>& clips,
                                const FieldSchedule& schedule,
                                std::vector<std::unique_ptr<FieldRenderer>>& renderers,
                                const PictureWriter& write) {
  const ClipFormat& format = clips.front()->format();
  const uint64_t fieldBytes = uint64_t{static_cast<uint32_t>(format.frameWidth)} *
                              static_cast<uint32_t>(format.fieldHeight()) * 2;
  Pipeline pipeline(clips, schedule,
                    pipelineSlots(renderers.size(), fieldBytes * (schedule.useInputs + 1)));
  pipeline.start(renderers);
  return pipeline.writeAll(write);
}

}  // namespace vxhost
