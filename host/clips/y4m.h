// YUV4MPEG2 clips: reading (8-bit 4:2:2, 4:2:0 and 4:4:4, progressive or
// interlaced) into field pictures one frame at a time, and writing field
// pictures as 4:2:2 frames as they come.
#ifndef VX_HOST_CLIPS_Y4M_H
#define VX_HOST_CLIPS_Y4M_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/clips/clip.h"
#include "host/clips/planar.h"

namespace vxhost {

// How frames become field pictures: as the header says, split into two
// fields (top first unless the header says bottom first), or taken whole.
enum class FieldMode { kAsHeader, kFields, kFrames };

// Reads the stream's header and checks it; frames are read later, as their
// fields are asked for, into buffers allocated at the first frame. Null
// with a one-line reason (naming `name`) for a malformed stream or one the
// operators cannot take. The clip closes `in` unless it is stdin.
std::unique_ptr<ClipSource> openY4m(std::FILE* in, const std::string& name, FieldMode mode,
                                    std::string* error);

// Sizes *frame for a Y4M frame of the format ("FRAME\n" and its 4:2:2
// planes) and gives its planes.
PlanarField y4mFrame(const ClipFormat& format, FrameBytes* frame);

// Writes frames to a stream: fields go into the frame at the lines the
// format's field order gives them (or make the frame when progressive), and
// each frame goes out in one write once it is whole.
class Y4mWriter {
 public:
  Y4mWriter(std::FILE* out, const ClipFormat& format) : out_(out), format_(format) {}
  bool writeHeader(std::string* error);
  // The planes of the output's next field in the frame being made: a field
  // written there becomes the output's next one by commitField.
  PlanarField nextField();
  bool commitField(std::string* error);
  // Writes a picture, or a field's planes, as the output's next field.
  bool writeField(const Picture& field, std::string* error);
  bool writePlanes(const PlanarField& field, std::string* error);
  // Writes a whole frame made by y4mFrame, between whole frames of fields.
  bool writeFrame(const FrameBytes& frame, std::string* error);
  // Writes a frame still missing its second field (repeating the first).
  bool finish(std::string* error);

 private:
  int32_t firstParity() const { return format_.interlace == Interlace::kBottomFirst ? 1 : 0; }

  std::FILE* out_;
  ClipFormat format_;
  // "FRAME\n" and the frame's Y, U and V planes, allocated at the first field.
  FrameBytes frame_;
  PlanarField planes_;
  int32_t fieldsHeld_ = 0;  // fields of the frame in frame_ so far
};

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_Y4M_H
