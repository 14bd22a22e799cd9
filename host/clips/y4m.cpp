#include "host/clips/y4m.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace vxhost {
namespace {

constexpr size_t kMaxHeaderLine = 4096;

struct Header {
  int32_t width = 0;
  int32_t height = 0;
  std::string rate = "25:1";
  std::string aspect = "0:0";
  char interlace = 'p';
  std::string chroma = "420jpeg";  // the format's default
};

enum class LineRead { kLine, kEnd, kTooLong, kFailed };

// One header line without its newline; kEnd where the stream ends first
// (what came before the end is in *line).
LineRead readLine(std::FILE* in, std::string* line) {
  line->clear();
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c == '\n') return LineRead::kLine;
    if (line->size() == kMaxHeaderLine) return LineRead::kTooLong;
    *line += static_cast<char>(c);
  }
  return std::ferror(in) ? LineRead::kFailed : LineRead::kEnd;
}

bool isFrameLine(const std::string& line) { return line.compare(0, 5, "FRAME") == 0; }

// Whether a line the stream ended in could be the start of a frame's line.
bool startsLikeFrame(const std::string& line) {
  return isFrameLine(line) || std::string("FRAME").compare(0, line.size(), line) == 0;
}

std::string systemError() { return std::strerror(errno); }

bool parseSize(const std::string& text, int32_t* value) {
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed <= 0 || parsed > 1000000) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

// "N:D" with both parts plain decimal numbers below 2^31; each is at least
// `least`, or both are 0 when `unknownAllowed` (the aspect's 0:0).
bool isRatio(const std::string& text, uint32_t least, bool unknownAllowed) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  uint64_t parts[2] = {0, 0};
  const std::string digits[2] = {text.substr(0, colon), text.substr(colon + 1)};
  for (int i = 0; i < 2; ++i) {
    if (digits[i].empty() || digits[i].size() > 10) return false;
    for (char c : digits[i]) {
      if (c < '0' || c > '9') return false;
      parts[i] = parts[i] * 10 + static_cast<uint64_t>(c - '0');
    }
    if (parts[i] > INT32_MAX) return false;
  }
  if (unknownAllowed && parts[0] == 0 && parts[1] == 0) return true;
  return parts[0] >= least && parts[1] >= 1;
}

bool parseHeader(const std::string& line, Header* header, std::string* why) {
  std::istringstream tokens(line);
  std::string token;
  tokens >> token;
  if (token != "YUV4MPEG2") {
    *why = "is not a YUV4MPEG2 stream";
    return false;
  }
  while (tokens >> token) {
    std::string value = token.substr(1);
    switch (token[0]) {
      case 'W':
        if (!parseSize(value, &header->width)) return *why = "has a bad width " + value, false;
        break;
      case 'H':
        if (!parseSize(value, &header->height)) return *why = "has a bad height " + value, false;
        break;
      // Both are copied into the output's header: only well-formed ratios pass.
      case 'F':
        if (!isRatio(value, 1, false)) return *why = "has a bad frame rate F" + value, false;
        header->rate = value;
        break;
      case 'A':
        if (!isRatio(value, 1, true)) return *why = "has a bad pixel aspect A" + value, false;
        header->aspect = value;
        break;
      case 'I':
        header->interlace = value.empty() ? '?' : value[0];
        break;
      case 'C':
        header->chroma = value;
        break;
      default:
        break;  // X comments and unknown tags
    }
  }
  if (header->width == 0 || header->height == 0) {
    *why = "has no picture size";
    return false;
  }
  return true;
}

bool layoutOf(const std::string& chroma, ChromaLayout* layout, std::string* why) {
  if (chroma == "422") {
    *layout = ChromaLayout::k422;
  } else if (chroma == "420jpeg" || chroma == "420mpeg2" || chroma == "420paldv" ||
             chroma == "420") {
    *layout = ChromaLayout::k420;
  } else if (chroma == "444") {
    *layout = ChromaLayout::k444;
  } else {
    bool deep = chroma.find('p') != std::string::npos;
    *why = deep ? "has " + chroma + " samples; only 8-bit samples are supported"
                : "has chroma format C" + chroma + "; supported: C422, C420*, C444";
    return false;
  }
  return true;
}

bool interlaceOf(char tag, FieldMode mode, Interlace* interlace, std::string* why) {
  if (tag != 'p' && tag != 't' && tag != 'b') {
    *why = std::string("has interlace mode I") + tag + "; supported: Ip, It, Ib";
    return false;
  }
  if (mode == FieldMode::kFrames || (mode == FieldMode::kAsHeader && tag == 'p')) {
    *interlace = Interlace::kProgressive;
  } else {
    *interlace = tag == 'b' ? Interlace::kBottomFirst : Interlace::kTopFirst;
  }
  return true;
}

bool checkSize(const ClipFormat& f, std::string* why) {
  if (f.frameWidth % 2 != 0)
    return *why = "has an odd width " + std::to_string(f.frameWidth), false;
  if (f.frameWidth > kMaxFieldWidth) {
    return *why = "is " + std::to_string(f.frameWidth) + " pixels wide; at most " +
                  std::to_string(kMaxFieldWidth) + " can be drawn",
           false;
  }
  if (f.fieldHeight() > kMaxFieldHeight) {
    return *why = "has fields of " + std::to_string(f.fieldHeight()) + " lines; at most " +
                  std::to_string(kMaxFieldHeight),
           false;
  }
  if (f.interlace != Interlace::kProgressive && f.frameHeight % 2 != 0) {
    return *why = "is interlaced with an odd height " + std::to_string(f.frameHeight), false;
  }
  return true;
}

// Reads frame after frame as fields are asked for into one buffer; keeps
// the last frame read (its last field repeats past the end). Its fields are
// served as planes of that frame, and as pictures converted when asked for.
class Y4mClip : public ClipSource {
 public:
  Y4mClip(std::FILE* in, const std::string& name, const ClipFormat& format, ChromaLayout layout)
      : ClipSource(name, format), in_(in), layout_(layout) {}
  ~Y4mClip() override {
    if (in_ != stdin) std::fclose(in_);
  }
  Y4mClip(const Y4mClip&) = delete;
  Y4mClip& operator=(const Y4mClip&) = delete;

  const Picture* field(int64_t n) override {
    const int32_t slot = slotOf(n);
    if (slot < 0) return nullptr;
    if (!converted_[slot]) {
      pictureFromPlanes(planesOfSlot(slot), &fields_[slot]);
      converted_[slot] = true;
    }
    return &fields_[slot];
  }

  bool planes(int64_t n, PlanarField* field) override {
    const int32_t slot = slotOf(n);
    if (slot < 0) return false;
    *field = planesOfSlot(slot);
    return true;
  }

  bool hasField(int64_t n) override {
    while (!ended_ && n >= framesRead_ * perFrame()) readNextFrame();
    return n < framesRead_ * perFrame();
  }

  bool readFrame(int64_t f, FrameBuffer* frame) override;

  int64_t fieldCount() override {
    if (!counted_) countFrames();
    return counted_ ? frameCount_ * perFrame() : -1;
  }

  int64_t countWithoutSpooling() override {
    return fseeko(in_, 0, SEEK_CUR) == 0 ? fieldCount() : -1;
  }

 private:
  int32_t perFrame() const { return format().fieldsPerFrame(); }
  // Which field of the last frame read serves field n (reading up to it):
  // 0 or 1 in time order, or -1 when there is no frame.
  int32_t slotOf(int64_t n) {
    hasField(n);
    if (framesRead_ == 0) return -1;
    int64_t last = framesRead_ * perFrame() - 1;
    return static_cast<int32_t>(
        std::max<int64_t>(std::min(n, last) - (framesRead_ - 1) * perFrame(), 0));
  }
  PlanarField planesOfSlot(int32_t slot) const {
    if (!format().interlaced()) return frame_;
    return fieldOfPlanes(frame_, slot == 0 ? format().firstParity() : 1 - format().firstParity());
  }
  size_t frameBytes() const;
  bool readRaw(FrameBytes* raw);
  PlanarField planesOfRaw(FrameBytes& raw, Planar422* converted) const;
  void readNextFrame();
  void badFrame(int64_t frame, LineRead got);
  void cutShort(int64_t frame, uint64_t got);
  bool makeSeekable();
  int64_t skipFrames(off_t end);
  void countFrames();

  std::FILE* in_;
  ChromaLayout layout_;
  FrameBytes raw_;          // the last frame as read
  Planar422 converted422_;  // it in 4:2:2, when read in another chroma layout
  PlanarField frame_;       // the last frame's 4:2:2 planes
  Picture fields_[2];
  bool converted_[2] = {false, false};
  int64_t framesRead_ = 0;
  bool ended_ = false;
  bool counted_ = false;
  int64_t frameCount_ = 0;
};

size_t Y4mClip::frameBytes() const {
  const ClipFormat& f = format();
  size_t lumaSize = static_cast<size_t>(f.frameWidth) * f.frameHeight;
  size_t chromaSize = layout_ == ChromaLayout::k444 ? lumaSize
                      : layout_ == ChromaLayout::k422
                          ? lumaSize / 2
                          : static_cast<size_t>(f.frameWidth / 2) * ((f.frameHeight + 1) / 2);
  return lumaSize + 2 * chromaSize;
}

// A frame whose header line is not a frame's: an error wherever it lies.
void Y4mClip::badFrame(int64_t frame, LineRead got) {
  if (got == LineRead::kFailed)
    return fail(name() + ": cannot read frame " + std::to_string(frame) + ": " + systemError());
  fail(name() + ": frame " + std::to_string(frame) +
       (got == LineRead::kTooLong
            ? " has a header line over " + std::to_string(kMaxHeaderLine) + " bytes"
            : " does not start with FRAME"));
}

// The stream ends inside frame `frame` after `got` of its bytes: the frame
// is left out with a warning, or is an error when it would have been the
// clip's first.
void Y4mClip::cutShort(int64_t frame, uint64_t got) {
  if (frame == 1) return fail(name() + " is cut short in its first frame");
  warn(name() + ": the last frame, " + std::to_string(frame) + ", is cut short (" +
       std::to_string(got) + " of " + std::to_string(frameBytes()) + " bytes) and is left out");
}

// Reads the next frame as it is into *raw; false (the clip ended, with an
// error for a bad frame) when there is none.
bool Y4mClip::readRaw(FrameBytes* raw) {
  if (ended_) return false;
  const int64_t frame = framesRead_ + 1;
  std::string line;
  const LineRead got = readLine(in_, &line);
  if (got != LineRead::kLine || !isFrameLine(line)) {
    ended_ = true;
    if (got == LineRead::kEnd && line.empty()) {
      if (framesRead_ == 0) fail(name() + " has no frames");
    } else if (got == LineRead::kEnd && startsLikeFrame(line)) {
      cutShort(frame, 0);
    } else {
      badFrame(frame, got);
    }
    reachedEnd(framesRead_ * perFrame());
    return false;
  }
  raw->resize(frameBytes());
  const size_t read = std::fread(raw->data(), 1, raw->size(), in_);
  if (read != raw->size()) {
    ended_ = true;
    if (std::ferror(in_)) {
      badFrame(frame, LineRead::kFailed);
    } else {
      cutShort(frame, read);
    }
    reachedEnd(framesRead_ * perFrame());
    return false;
  }
  return true;
}

// A frame's 4:2:2 planes: into the frame as read, or into *converted.
PlanarField Y4mClip::planesOfRaw(FrameBytes& raw, Planar422* converted) const {
  const ClipFormat& f = format();
  const size_t lumaSize = static_cast<size_t>(f.frameWidth) * f.frameHeight;
  const size_t chromaSize = (raw.size() - lumaSize) / 2;
  uint8_t* y = raw.data();
  if (layout_ != ChromaLayout::k422) {
    toPlanar422(layout_, f.interlaced(), f.frameWidth, f.frameHeight, y, y + lumaSize,
                y + lumaSize + chromaSize, converted);
    return planesOf(*converted);
  }
  PlanarField planes;
  planes.width = f.frameWidth;
  planes.height = f.frameHeight;
  planes.planes[0] = y;
  planes.planes[1] = y + lumaSize;
  planes.planes[2] = y + lumaSize + chromaSize;
  planes.strides[0] = f.frameWidth;
  planes.strides[1] = planes.strides[2] = f.frameWidth / 2;
  return planes;
}

void Y4mClip::readNextFrame() {
  if (!readRaw(&raw_)) return;
  frame_ = planesOfRaw(raw_, &converted422_);
  converted_[0] = converted_[1] = false;
  ++framesRead_;
}

bool Y4mClip::readFrame(int64_t f, FrameBuffer* frame) {
  if (f + 1 == framesRead_) {
    // Read already, to tell whether the clip has it: its bytes move into
    // the buffer, as the clip is read only by frames from now on.
    frame->raw.swap(raw_);
    frame->planes = planesOfRaw(frame->raw, &frame->converted);
    return true;
  }
  if (f != framesRead_ || !readRaw(&frame->raw)) return false;
  frame->planes = planesOfRaw(frame->raw, &frame->converted);
  ++framesRead_;
  return true;
}

// A pipe cannot be read twice: what is left of it goes into an unnamed
// temporary file (gone with the process, however it ends), read from there.
// Every write and the last flush are checked: a spool cut short by a full
// disk would pass for a shorter clip.
bool Y4mClip::makeSeekable() {
  if (fseeko(in_, 0, SEEK_CUR) == 0) return true;
  const std::string cannot = name() + ": cannot keep it in a temporary file: ";
  std::FILE* spool = std::tmpfile();
  if (!spool) return fail(cannot + systemError()), false;
  std::vector<char> chunk(1 << 16);
  bool written = true;
  for (size_t got; written && (got = std::fread(chunk.data(), 1, chunk.size(), in_)) > 0;)
    written = std::fwrite(chunk.data(), 1, got, spool) == got;
  written = written && std::fflush(spool) == 0 && fseeko(spool, 0, SEEK_SET) == 0;
  if (!written || std::ferror(in_)) {
    fail(written ? name() + ": cannot read it: " + systemError() : cannot + systemError());
    std::fclose(spool);
    return false;
  }
  if (in_ != stdin) std::fclose(in_);
  in_ = spool;
  return true;
}

// Skips frame after frame from where the stream stands to `end`, checking
// each frame's line; the frames passed, or -1 where one is bad or seeking
// fails (error() says which).
int64_t Y4mClip::skipFrames(off_t end) {
  const auto bytes = static_cast<off_t>(frameBytes());
  int64_t frames = 0;
  for (std::string line;; ++frames) {
    const int64_t frame = framesRead_ + frames + 1;
    const LineRead got = readLine(in_, &line);
    if (got == LineRead::kEnd && line.empty()) return frames;
    if (got == LineRead::kEnd && startsLikeFrame(line)) return cutShort(frame, 0), frames;
    if (got != LineRead::kLine || !isFrameLine(line)) return badFrame(frame, got), -1;
    const off_t at = ftello(in_);
    if (at >= 0 && end - at < bytes)
      return cutShort(frame, static_cast<uint64_t>(end - at)), frames;
    if (at < 0 || fseeko(in_, at + bytes, SEEK_SET) != 0) {
      return fail(name() + ": cannot seek in it: " + systemError()), -1;
    }
  }
}

// Counts the frames that follow, then comes back to where reading stands.
void Y4mClip::countFrames() {
  if (!makeSeekable()) return;
  const off_t start = ftello(in_);
  const bool seeks = start >= 0 && fseeko(in_, 0, SEEK_END) == 0;
  const off_t end = seeks ? ftello(in_) : -1;
  if (end < 0 || fseeko(in_, start, SEEK_SET) != 0)
    return fail(name() + ": cannot seek in it: " + systemError());
  const int64_t frames = skipFrames(end);
  std::clearerr(in_);
  if (frames < 0) return;
  if (fseeko(in_, start, SEEK_SET) != 0)
    return fail(name() + ": cannot seek in it: " + systemError());
  frameCount_ = framesRead_ + frames;
  counted_ = true;
}

}  // namespace

std::unique_ptr<ClipSource> openY4m(std::FILE* in, const std::string& name, FieldMode mode,
                                    std::string* error) {
  std::string line, why;
  Header header;
  ChromaLayout layout{};
  ClipFormat f;
  bool ok = readLine(in, &line) == LineRead::kLine && parseHeader(line, &header, &why) &&
            layoutOf(header.chroma, &layout, &why) &&
            interlaceOf(header.interlace, mode, &f.interlace, &why);
  if (ok) {
    f.frameWidth = header.width;
    f.frameHeight = header.height;
    f.rate = header.rate;
    f.aspect = header.aspect;
    ok = checkSize(f, &why);
  }
  if (!ok) {
    *error = name + (why.empty() ? " is not a YUV4MPEG2 stream" : " " + why);
    if (in != stdin) std::fclose(in);
    return nullptr;
  }
  return std::make_unique<Y4mClip>(in, name, f, layout);
}

bool Y4mWriter::writeHeader(std::string* error) {
  const char* interlace = format_.interlace == Interlace::kTopFirst      ? "t"
                          : format_.interlace == Interlace::kBottomFirst ? "b"
                                                                         : "p";
  if (std::fprintf(out_, "YUV4MPEG2 W%d H%d F%s I%s A%s C422\n", format_.frameWidth,
                   format_.frameHeight, format_.rate.c_str(), interlace,
                   format_.aspect.c_str()) < 0) {
    *error = "cannot write the output: " + systemError();
    return false;
  }
  return true;
}

PlanarField y4mFrame(const ClipFormat& format, FrameBytes* frame) {
  static const char kFrameLine[] = "FRAME\n";
  const size_t header = sizeof kFrameLine - 1;
  const size_t luma = static_cast<size_t>(format.frameWidth) * format.frameHeight;
  frame->resize(header + 2 * luma);
  std::memcpy(frame->data(), kFrameLine, header);
  PlanarField planes;
  planes.width = format.frameWidth;
  planes.height = format.frameHeight;
  planes.planes[0] = frame->data() + header;
  planes.planes[1] = planes.planes[0] + luma;
  planes.planes[2] = planes.planes[1] + luma / 2;
  planes.strides[0] = format.frameWidth;
  planes.strides[1] = planes.strides[2] = format.frameWidth / 2;
  return planes;
}

PlanarField Y4mWriter::nextField() {
  if (frame_.empty()) planes_ = y4mFrame(format_, &frame_);
  if (!format_.interlaced()) return planes_;
  return fieldOfPlanes(planes_, fieldsHeld_ == 0 ? firstParity() : 1 - firstParity());
}

bool Y4mWriter::writeFrame(const FrameBytes& frame, std::string* error) {
  if (std::fwrite(frame.data(), 1, frame.size(), out_) != frame.size()) {
    *error = "cannot write the output: " + systemError();
    return false;
  }
  return true;
}

bool Y4mWriter::commitField(std::string* error) {
  if (++fieldsHeld_ < format_.fieldsPerFrame()) return true;
  fieldsHeld_ = 0;
  return writeFrame(frame_, error);
}

bool Y4mWriter::writeField(const Picture& field, std::string* error) {
  planesFromPicture(field, nextField());
  return commitField(error);
}

bool Y4mWriter::writePlanes(const PlanarField& field, std::string* error) {
  copyPlanes(field, nextField());
  return commitField(error);
}

bool Y4mWriter::finish(std::string* error) {
  if (fieldsHeld_ == 0) return true;
  copyPlanes(fieldOfPlanes(planes_, firstParity()), nextField());
  return commitField(error);
}

}  // namespace vxhost
