#include "host/vxhost/fieldPipeline.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include "host/clips/planar.h"
#include "host/clips/y4m.h"
#include "host/vxhost/cliError.h"

namespace vxhost {
namespace {

// What one output field is made of.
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

// The frames of one clip in flight: frame f sits in buffers[f % size] from
// when it is read until a later frame takes its place, which happens only
// once no output frame still to be rendered can take it.
struct ClipFrames {
  std::vector<FrameBuffer> buffers;
  int64_t read = 0;        // frames read
  bool ended = false;      // the clip has no frame `read`
  std::string error;       // why, when reading failed there
  int64_t lastNeeded = 0;  // the last frame any output field takes
  // Output field minus clip field, least and most over the fields that
  // read the clip: what bounds the frames still needed.
  int64_t lagLeast = std::numeric_limits<int64_t>::max();
  int64_t lagMost = 0;
  int32_t firstParity = 0;
  bool still = false;  // its frame's fields alternate for ever
};

// An output frame in flight. Jobs are reused in turn and keep their
// frame's storage. Once its inputs are read, each of its fields goes to a
// worker of its own.
struct Job {
  enum class State { kWaiting, kRendering, kDone };
  int64_t seq = -1;
  State state = State::kWaiting;
  FrameBytes bytes;
  PlanarField planes[2];  // each output field's, in time order
  int32_t fields = 0;     // output fields it holds
  int32_t taken = 0;      // fields handed to workers
  int32_t rendered = 0;   // fields back from them
  Step steps[2];
  PlanarField inputs[2][2];  // [field][clip]
  std::string error;
  std::string fieldErrors[2];  // why a field did not render
  int32_t errorStatus = 0;
};

// A field of a job, as handed to a worker.
struct Task {
  Job* job = nullptr;
  int32_t slot = 0;
};

enum class Need { kWait, kReady, kEnd, kError };

class Pipeline {
 public:
  Pipeline(std::vector<std::unique_ptr<ClipSource>>& clips, const FieldSchedule& schedule,
           const PipelineSlots& slots);
  ~Pipeline() { stop(); }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  void start(std::vector<std::unique_ptr<FieldRenderer>>& renderers, size_t workers);
  PipelineResult writeAll(const FrameWriter& write);

 private:
  using Lock = std::unique_lock<std::mutex>;
  using Clock = std::chrono::steady_clock;

  void stop();
  template <typename Body>
  void guarded(Body body);
  void readClip(size_t clip);
  void renderFields(FieldRenderer& renderer);
  bool renderField(const Job& job, int32_t slot, FieldRenderer& renderer, std::string* error) const;
  Job& jobAt(int64_t seq);
  Task takeTask();
  bool prepare(Job& job);
  Need resolve(size_t clip, int64_t n, bool untilEnd, PlanarField* field, std::string* error) const;
  int64_t lowestNeeded(size_t clip) const;
  void finish(Job& job);
  void fieldRendered(Job& job, int32_t slot, const std::string& error);

  std::vector<std::unique_ptr<ClipSource>>& clips_;
  const FieldSchedule schedule_;
  const ClipFormat format_;
  const int32_t perFrame_;
  std::mutex mutex_;
  // Each kind of thread waits on its own condition: readers for a buffer
  // to be freed, workers for a frame's inputs to be read, the writer for a
  // frame to be done.
  std::condition_variable freed_, ready_, done_;
  std::vector<ClipFrames> frames_;
  std::vector<Job> jobs_;
  int64_t released_ = 0;  // output frames written; jobs hold released_ onwards
  // Output frames before this one are all rendered: the clips' frames
  // that only they take can make room for frames read ahead.
  int64_t rendered_ = 0;
  bool stopping_ = false;
  std::string fatal_;  // an unexpected failure of a thread (out of memory)
  double renderSeconds_ = 0;
  std::vector<std::thread> threads_;
};

Pipeline::Pipeline(std::vector<std::unique_ptr<ClipSource>>& clips, const FieldSchedule& schedule,
                   const PipelineSlots& slots)
    : clips_(clips),
      schedule_(schedule),
      format_(clips.front()->format()),
      perFrame_(format_.fieldsPerFrame()),
      frames_(clips.size()),
      jobs_(slots.outputFrames) {
  const int64_t useEnd = schedule.head + schedule.lastField + 1;
  auto lagOf = [](ClipFrames& frames, int64_t lag) {
    frames.lagLeast = std::min(frames.lagLeast, lag);
    frames.lagMost = std::max(frames.lagMost, lag);
  };
  for (size_t clip = 0; clip < clips.size(); ++clip) {
    ClipFrames& frames = frames_[clip];
    frames.firstParity = clips[clip]->format().firstParity();
    frames.still = clips[clip]->still();
    const bool usesClip = clip == 0 || schedule.useInputs == 2;
    if (usesClip) lagOf(frames, clip == 0 ? 0 : schedule.head);
    if (usesClip) frames.lastNeeded = (clip == 0 ? useEnd - 1 : schedule.lastField) / perFrame_;
    if (schedule.tailFrom >= 0 && schedule.tailInput == clip) {
      lagOf(frames, useEnd - schedule.tailFrom);
      frames.lastNeeded = std::numeric_limits<int64_t>::max();
    }
    if (frames.lagLeast > frames.lagMost) frames.lagLeast = frames.lagMost;
    // However far apart the fields that read the clip lie, the frames the
    // first output frame not yet rendered takes fit, with room to read on.
    const int64_t spread = (frames.lagMost - frames.lagLeast + perFrame_ - 1) / perFrame_;
    frames.buffers.resize(slots.clipFrames + static_cast<size_t>(spread));
  }
}

void Pipeline::start(std::vector<std::unique_ptr<FieldRenderer>>& renderers, size_t workers) {
  for (size_t clip = 0; clip < clips_.size(); ++clip) {
    threads_.emplace_back([this, clip] { guarded([&] { readClip(clip); }); });
  }
  for (size_t worker = 0; worker < std::min(workers, renderers.size()); ++worker) {
    FieldRenderer* r = renderers[worker].get();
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

// The first frame of `clip` that an output frame still to be rendered may
// take. Called under the lock.
int64_t Pipeline::lowestNeeded(size_t clip) const {
  const int64_t field = rendered_ * perFrame_ - frames_[clip].lagMost;
  return std::max<int64_t>(field, 0) / perFrame_;
}

// Reads the clip's frames in order, each into the buffer of the frame that
// no output frame still needs, as far as the last frame any field takes;
// stops where the clip ends.
void Pipeline::readClip(size_t clip) {
  ClipSource& source = *clips_[clip];
  ClipFrames& frames = frames_[clip];
  const auto size = static_cast<int64_t>(frames.buffers.size());
  for (int64_t f = 0; f <= frames.lastNeeded; ++f) {
    FrameBuffer* buffer = nullptr;
    {
      Lock lock(mutex_);
      freed_.wait(lock, [&] { return stopping_ || f < lowestNeeded(clip) + size; });
      if (stopping_) return;
      buffer = &frames.buffers[static_cast<size_t>(f % size)];
    }
    // The buffer is this thread's until the frame counts as read.
    const bool read = source.readFrame(f, buffer);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (read) {
        ++frames.read;
      } else {
        frames.ended = true;
        frames.error = source.error();
      }
    }
    ready_.notify_one();
    if (!read) return;
  }
}

// Field n of `clip` as planes of a frame read: kWait until it is read,
// kEnd where a tail field finds none, kError where reading failed before
// it. Past the end of a clip its last field repeats, and a still's fields
// keep alternating. Called under the lock.
Need Pipeline::resolve(size_t clip, int64_t n, bool untilEnd, PlanarField* field,
                       std::string* error) const {
  const ClipFrames& frames = frames_[clip];
  if (n / perFrame_ >= frames.read) {
    if (!frames.ended) return Need::kWait;
    if (!frames.error.empty()) return *error = frames.error, Need::kError;
    if (untilEnd) return Need::kEnd;
    if (frames.read == 0) return *error = clips_[clip]->name() + " has no fields", Need::kError;
    const int64_t fields = frames.read * perFrame_;
    n = frames.still ? n % fields : fields - 1;
  }
  const int64_t frame = n / perFrame_;
  const PlanarField& planes =
      frames.buffers[static_cast<size_t>(frame % static_cast<int64_t>(frames.buffers.size()))]
          .planes;
  const bool first = n % perFrame_ == 0;
  *field = perFrame_ == 1
               ? planes
               : fieldOfPlanes(planes, first ? frames.firstParity : 1 - frames.firstParity);
  return Need::kReady;
}

// The job of output frame `seq`, set up for it on first use; seq lies in
// released_ .. released_ + jobs - 1. Called under the lock.
Job& Pipeline::jobAt(int64_t seq) {
  Job& job = jobs_[static_cast<size_t>(seq) % jobs_.size()];
  if (job.seq == seq) return job;
  if (job.bytes.empty()) {
    const PlanarField frame = y4mFrame(format_, &job.bytes);
    for (int32_t slot = 0; slot < perFrame_; ++slot) {
      const int32_t parity = slot == 0 ? format_.firstParity() : 1 - format_.firstParity();
      job.planes[slot] = perFrame_ == 1 ? frame : fieldOfPlanes(frame, parity);
    }
  }
  job.seq = seq;
  job.state = Job::State::kWaiting;
  job.fields = job.taken = job.rendered = 0;
  job.error.clear();
  job.fieldErrors[0].clear();
  job.fieldErrors[1].clear();
  return job;
}

// Called under the lock.
void Pipeline::finish(Job& job) {
  job.state = Job::State::kDone;
  const int64_t inFlight = released_ + static_cast<int64_t>(jobs_.size());
  const int64_t before = rendered_;
  while (rendered_ < inFlight && jobAt(rendered_).state == Job::State::kDone) ++rendered_;
  if (rendered_ != before) freed_.notify_all();
  done_.notify_all();
}

// The first field that failed is the job's error. Called under the lock.
void Pipeline::fieldRendered(Job& job, int32_t slot, const std::string& error) {
  job.fieldErrors[slot] = error;
  if (++job.rendered < job.fields) return;
  for (const std::string& why : job.fieldErrors) {
    if (why.empty() || !job.error.empty()) continue;
    job.error = why;
    job.errorStatus = kExitOperatorFailed;
  }
  finish(job);
}

// Finds where every field of the job comes from: true when all are read
// (or the output ends first), false while one is still to be read or when
// the job failed (then done with its error). Called under the lock.
bool Pipeline::prepare(Job& job) {
  for (int32_t slot = 0; slot < perFrame_; ++slot) {
    const Step step = stepAt(schedule_, job.seq * perFrame_ + slot);
    if (step.kind == Step::Kind::kEnd) break;
    for (size_t clip = 0; clip < 2; ++clip) {
      if (step.fields[clip] < 0) continue;
      std::string error;
      switch (resolve(clip, step.fields[clip], step.untilEnd, &job.inputs[slot][clip], &error)) {
        case Need::kWait:
          return false;
        case Need::kError:
          job.error = error;
          job.errorStatus = kExitBadInput;
          finish(job);
          return false;
        case Need::kEnd:
          job.fields = slot;
          return true;
        case Need::kReady:
          break;
      }
    }
    job.steps[slot] = step;
    job.fields = slot + 1;
  }
  return true;
}

// The first field not yet handed out of the earliest job whose inputs are
// all read, or no job; jobs that turn out to end the output or to fail are
// done on the way. Called under the lock.
Task Pipeline::takeTask() {
  for (int64_t seq = released_; seq < released_ + static_cast<int64_t>(jobs_.size()); ++seq) {
    Job& job = jobAt(seq);
    if (job.state == Job::State::kWaiting) {
      if (!prepare(job)) continue;
      if (job.fields == 0) {
        finish(job);
        continue;
      }
      job.state = Job::State::kRendering;
    }
    if (job.state == Job::State::kRendering && job.taken < job.fields) return {&job, job.taken++};
  }
  return {};
}

// Renders or copies one field of the job into its output frame.
bool Pipeline::renderField(const Job& job, int32_t slot, FieldRenderer& renderer,
                           std::string* error) const {
  const Step& step = job.steps[slot];
  const PlanarField(&inputs)[2] = job.inputs[slot];
  if (step.kind == Step::Kind::kPass) {
    copyPlanes(inputs[step.fields[0] >= 0 ? 0 : 1], job.planes[slot]);
    return true;
  }
  return renderer.render(step.useField, inputs[0], schedule_.useInputs == 2 ? &inputs[1] : nullptr,
                         job.planes[slot], error);
}

void Pipeline::renderFields(FieldRenderer& renderer) {
  Lock lock(mutex_);
  for (;;) {
    Task task;
    ready_.wait(lock, [&] { return stopping_ || (task = takeTask()).job != nullptr; });
    if (stopping_) return;
    lock.unlock();
    // One wake-up at a time: a worker that finds a field wakes the next,
    // which may find the frame's other field or a frame read meanwhile.
    ready_.notify_one();
    // A field taken is this thread's until it is rendered; the job's
    // steps and inputs stay as they are until then.
    std::string error;
    const Clock::time_point start = Clock::now();
    const bool rendered = renderField(*task.job, task.slot, renderer, &error);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    lock.lock();
    renderSeconds_ += seconds;
    fieldRendered(*task.job, task.slot, rendered ? "" : error);
  }
}

PipelineResult Pipeline::writeAll(const FrameWriter& write) {
  PipelineResult result;
  for (;;) {
    Job* job = nullptr;
    {
      Lock lock(mutex_);
      done_.wait(lock,
                 [&] { return !fatal_.empty() || jobAt(released_).state == Job::State::kDone; });
      if (!fatal_.empty()) throw CliError(kExitOperatorFailed, fatal_);
      job = &jobAt(released_);
    }
    // A done job is this thread's until it is released.
    if (!job->error.empty()) throw CliError(job->errorStatus, job->error);
    if (job->fields == 0) break;
    // Where the output ends inside the frame, its first field repeats.
    if (job->fields < perFrame_) copyPlanes(job->planes[0], job->planes[1]);
    OutputFrame frame;
    frame.bytes = &job->bytes;
    frame.fields = job->fields;
    for (int32_t slot = 0; slot < job->fields; ++slot) {
      frame.planes[slot] = job->planes[slot];
      if (job->steps[slot].kind != Step::Kind::kRender) continue;
      frame.useFields[slot] = job->steps[slot].useField;
      result.fieldsRendered = job->steps[slot].useField + 1;
    }
    write(frame);
    if (job->fields < perFrame_) break;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++released_;
    }
    ready_.notify_one();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  result.renderSeconds = renderSeconds_;
  return result;
}

}  // namespace

PipelineSlots pipelineSlots(size_t threads, const ClipFormat& format, size_t clips,
                            uint64_t inFlightBytes) {
  const uint64_t frameBytes = uint64_t{static_cast<uint32_t>(format.frameWidth)} *
                              static_cast<uint32_t>(format.frameHeight) * 2;
  const auto perFrame = static_cast<uint64_t>(format.fieldsPerFrame());
  // A worker's library instance keeps its own copies of a field of each
  // input and of the output.
  const uint64_t workerBytes = (clips + 1) * frameBytes / perFrame;
  PipelineSlots slots;
  for (uint64_t workers = std::max<uint64_t>(threads, 1); workers > 0; --workers) {
    // A field for every worker, and a frame more being written (of the
    // output) or read (of each clip) meanwhile.
    const uint64_t frames =
        std::max<uint64_t>((workers + perFrame - 1) / perFrame + 1, kLeastFrames);
    slots = {static_cast<size_t>(workers), static_cast<size_t>(frames),
             static_cast<size_t>(frames)};
    if ((frames * (clips + 1)) * frameBytes + workers * workerBytes <= inFlightBytes) break;
  }
  return slots;
}

PipelineResult runFieldPipeline(std::vector<std::unique_ptr<ClipSource>>& clips,
                                const FieldSchedule& schedule,
                                std::vector<std::unique_ptr<FieldRenderer>>& renderers,
                                const FrameWriter& write, uint64_t inFlightBytes) {
  const PipelineSlots slots =
      pipelineSlots(renderers.size(), clips.front()->format(), clips.size(), inFlightBytes);
  Pipeline pipeline(clips, schedule, slots);
  pipeline.start(renderers, slots.workers);
  return pipeline.writeAll(write);
}

}  // namespace vxhost
