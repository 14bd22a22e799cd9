// A clip as the host serves it: its frame format and its field pictures in
// temporal order (two per frame when interlaced, one when progressive),
// produced as the render asks for them so that memory does not grow with
// the clip's length.
#ifndef VX_HOST_CLIPS_CLIP_H
#define VX_HOST_CLIPS_CLIP_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/clips/planar.h"
#include "host/runtime/picture.h"
#include "host/runtime/usePlan.h"
#include "lib/frameBytes.h"

namespace vxhost {

using vxmem::FrameBytes;

// One frame's 4:2:2 planes in storage a frame reader owns and reuses from
// frame to frame: the frame as read, and in 4:2:2 when read in another
// chroma layout.
struct FrameBuffer {
  FrameBytes raw;
  Planar422 converted;
  PlanarField planes;  // into raw or converted
};

enum class Interlace { kProgressive, kTopFirst, kBottomFirst };

struct ClipFormat {
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  std::string rate = "25:1";   // Y4M F value
  std::string aspect = "0:0";  // Y4M A value (0:0 unknown)
  Interlace interlace = Interlace::kProgressive;

  int32_t fieldsPerFrame() const { return interlace == Interlace::kProgressive ? 1 : 2; }
  int32_t fieldHeight() const { return frameHeight / fieldsPerFrame(); }
  bool interlaced() const { return interlace != Interlace::kProgressive; }
  // Parity (0 top, 1 bottom) of a frame's first field in time.
  int32_t firstParity() const { return interlace == Interlace::kBottomFirst ? 1 : 0; }
};

class ClipSource {
 public:
  virtual ~ClipSource() = default;

  const std::string& name() const { return name_; }
  const ClipFormat& format() const { return format_; }
  // One picture repeated for ever (it has no length of its own).
  virtual bool still() const { return false; }

  // Field n. Calls ask for n in rising order (the same n may come again);
  // past the end the last field repeats. Null only when there is no field
  // at all; error() then says why.
  virtual const Picture* field(int64_t n) = 0;
  // Field n as 4:2:2 planes, as field() finds it, when the clip holds its
  // fields that way; they stay valid until a later call reads on. False when
  // the clip has only pictures (or no field at all).
  virtual bool planes(int64_t /*n*/, PlanarField* /*field*/) { return false; }
  // Frame f (fields f * fieldsPerFrame on) into *frame, for a reader that
  // takes frames in rising order from the first the clip has not yet
  // served. False where the clip has no frame f; error() then says whether
  // reading failed. A clip read by frames is read only that way from then on.
  virtual bool readFrame(int64_t f, FrameBuffer* frame);
  // True when the clip has a field n of its own (may read up to it).
  virtual bool hasField(int64_t n) = 0;
  // Number of fields, reading ahead where that is needed (a pipe is kept in
  // an unnamed temporary file meanwhile) and checking every frame on the
  // way; -1, with error() saying why, when a frame is bad or reading fails.
  virtual int64_t fieldCount() = 0;
  // fieldCount() where it needs no pass through a stream (a file, a
  // generated clip); -1 for a pipe, which would have to be kept whole first.
  virtual int64_t countWithoutSpooling() { return fieldCount(); }
  // A clip read to its end before `fields` fields fails with
  // whyShort(the fields it had) instead of repeating its last field.
  void requireFields(int64_t fields, std::function<std::string(int64_t)> whyShort) {
    requiredFields_ = fields;
    whyShort_ = std::move(whyShort);
  }
  // Empty, or what went wrong while reading (a malformed frame, a read error).
  const std::string& error() const { return error_; }
  // Empty, or what the user must know about what was read though nothing
  // failed (a last frame cut short and left out).
  const std::string& warning() const { return warning_; }

 protected:
  ClipSource(std::string name, ClipFormat format)
      : name_(std::move(name)), format_(std::move(format)) {}
  void fail(const std::string& why) {
    if (error_.empty()) error_ = why;
  }
  // For a clip that has found its end after `fields` fields.
  void reachedEnd(int64_t fields) {
    if (fields < requiredFields_) fail(whyShort_(fields));
  }
  void warn(const std::string& what) {
    if (warning_.empty()) warning_ = what;
  }

 private:
  std::string name_;
  ClipFormat format_;
  std::string error_;
  std::string warning_;
  int64_t requiredFields_ = 0;
  std::function<std::string(int64_t)> whyShort_;
};

// Largest pictures the operators can draw: the stretch tables hold 4096
// entries, and field sizes are 16-bit.
constexpr int32_t kMaxFieldWidth = 4094;
constexpr int32_t kMaxFieldHeight = 32767;

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_CLIP_H
