/*
 * Makes synthetic moving test clips in 4:2:2. Each generator fills one frame line of Y, U and V
 * pixels for a line number and a time in fields. makeField calls one generator for each line of a
 * field and averages horizontal pairs into chroma. BuiltinClip calls makeField only when asked for
 * a field other than the last one drawn. The public functions list the generators, match names
 * against them and build clips.
 */
#include "host/clips/builtinClips.h"

#include <algorithm>
#include <cmath>

#include "host/clips/planar.h"

namespace vxhost {
namespace {

struct Yuv {
  uint8_t y, u, v;
};

// One field's generator: frame line `line` at time `t` (in fields).
using LineFn = void (*)(int32_t width, int32_t height, int32_t line, int32_t t, Yuv* out);

// 75% colour bars (white, yellow, cyan, green, magenta, red, blue, black)
// scrolling left, with a white block travelling down through them.
void barsLine(int32_t width, int32_t height, int32_t line, int32_t t, Yuv* out) {
  static const Yuv bars[8] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                              {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};
  // The box starts 40 lines above the picture and steps down 6 lines per field, wrapping after
  // height + 40 lines: with height 8, t = 5 gives 30 % 48 - 40 = -10, so lines -10..29 are inside
  // it.
  int32_t boxTop = (t * 6) % (height + 40) - 40;
  for (int32_t x = 0; x < width; ++x) {
    // Maps the scrolled column onto 0..7 so that each bar is width / 8 wide: with width 16 and t =
    // 0, x = 15 gives 120 / 16 = 7, black.
    int32_t bar = ((x + 4 * t) % width) * 8 / width;
    out[x] = bars[bar];
    bool inBox = line >= boxTop && line < boxTop + 40 && x >= width / 2 - 40 && x < width / 2 + 40;
    if (inBox) out[x] = {235, 128, 128};
  }
}

// Colour wash: luma ramps across the picture, hues turn with position and time.
void gradientLine(int32_t width, int32_t height, int32_t line, int32_t t, Yuv* out) {
  for (int32_t x = 0; x < width; ++x) {
    // Luma runs 16..234 across the width; U follows the line and V the scrolled column, each about
    // 44..211.
    int32_t ramp = ((x + 3 * t) % width) * 219 / width;
    int32_t u = 128 + ((line * 224 / height) - 112) * 3 / 4;
    int32_t v = 128 + ((((x + 2 * t) % width) * 224 / width) - 112) * 3 / 4;
    out[x] = {static_cast<uint8_t>(16 + ramp), static_cast<uint8_t>(u), static_cast<uint8_t>(v)};
  }
}

// Circular zone plate whose rings run outwards.
void zoneplateLine(int32_t width, int32_t height, int32_t line, int32_t t, Yuv* out) {
  static uint8_t wave[256];
  // The table is filled on first use; wave[64] is 126 + 109 * sin(pi / 2) = 235 once filled, so a
  // zero there means it is still empty.
  if (wave[64] == 0) {
    for (int i = 0; i < 256; ++i)
      wave[i] = static_cast<uint8_t>(126 + 109 * std::sin(i * M_PI / 128));
  }
  int32_t dy = line - height / 2;
  int32_t scale = width > 0 ? width : 1;
  for (int32_t x = 0; x < width; ++x) {
    int32_t dx = x - width / 2;
    // The phase grows with the squared distance from the centre; the 64-bit product keeps large
    // pictures from overflowing before the division by the width.
    int32_t phase = static_cast<int32_t>((int64_t{dx} * dx + int64_t{dy} * dy) * 180 / scale);
    out[x] = {wave[(phase - 8 * t) & 255], 128, 128};
  }
}

// Orange and blue squares moving diagonally.
void checkerboardLine(int32_t width, int32_t /*height*/, int32_t line, int32_t t, Yuv* out) {
  const Yuv orange = {152, 50, 188}, blue = {72, 185, 106};
  const int32_t size = 48;
  for (int32_t x = 0; x < width; ++x) {
    bool odd = (((x + 2 * t) / size) + ((line + t) / size)) & 1;
    out[x] = odd ? orange : blue;
  }
}

struct Generator {
  BuiltinClipInfo info;
  LineFn line;
};

const std::vector<Generator>& generators() {
  static const std::vector<Generator> list = {
      {{"bars", "colour bars scrolling left, a white block passing down"}, barsLine},
      {{"gradient", "luma ramp and colour wash moving across"}, gradientLine},
      {{"zoneplate", "zone plate with rings running outwards"}, zoneplateLine},
      {{"checkerboard", "orange and blue squares moving diagonally"}, checkerboardLine},
  };
  return list;
}

Picture makeField(LineFn fn, const ClipFormat& format, int32_t parity, int32_t t) {
  int32_t step = format.fieldsPerFrame();
  Planar422 planar(format.frameWidth, format.fieldHeight());
  std::vector<Yuv> row(static_cast<size_t>(format.frameWidth));
  size_t cw = planar.chromaWidth();
  for (int32_t r = 0; r < planar.height; ++r) {
    // Interlaced formats take every other frame line starting at the parity; progressive ones take
    // every line.
    fn(format.frameWidth, format.frameHeight, r * step + parity, t, row.data());
    for (int32_t x = 0; x < planar.width; ++x)
      planar.y[static_cast<size_t>(r) * planar.width + x] = row[x].y;
    for (size_t c = 0; c < cw; ++c) {
      // Each chroma sample is the mean of two neighbouring pixels, rounded up: 44 and 45 give 45.
      planar.u[r * cw + c] = static_cast<uint8_t>((row[2 * c].u + row[2 * c + 1].u + 1) / 2);
      planar.v[r * cw + c] = static_cast<uint8_t>((row[2 * c].v + row[2 * c + 1].v + 1) / 2);
    }
  }
  return pictureOfPlanar(planar);
}

// Draws the field asked for; keeps only that one.
class BuiltinClip : public ClipSource {
 public:
  BuiltinClip(const std::string& name, const ClipFormat& format, LineFn fn, int32_t frames)
      : ClipSource(name, format), fn_(fn), count_(int64_t{frames} * format.fieldsPerFrame()) {}

  const Picture* field(int64_t n) override {
    // Past the end the last field is repeated.
    n = std::min(n, count_ - 1);
    if (n != drawn_) {
      const ClipFormat& f = format();
      int32_t perFrame = f.fieldsPerFrame();
      // With two fields per frame, even fields take the format's first parity and odd fields the
      // other.
      int32_t parity = perFrame == 1 ? 0 : (n % 2 == 0 ? f.firstParity() : 1 - f.firstParity());
      // Time runs in fields; progressive frames move as far as two fields.
      picture_ = makeField(fn_, f, parity, static_cast<int32_t>(n * (2 / perFrame)));
      drawn_ = n;
    }
    return &picture_;
  }
  bool hasField(int64_t n) override { return n < count_; }
  int64_t fieldCount() override { return count_; }

 private:
  LineFn fn_;
  int64_t count_;
  // -1 marks that no field has been drawn yet, so the first call always draws.
  int64_t drawn_ = -1;
  Picture picture_;
};

}  // namespace

const std::vector<BuiltinClipInfo>& builtinClips() {
  static const std::vector<BuiltinClipInfo> infos = [] {
    std::vector<BuiltinClipInfo> list;
    for (const Generator& g : generators()) list.push_back(g.info);
    return list;
  }();
  return infos;
}

bool isBuiltinClip(const std::string& name) {
  for (const Generator& g : generators()) {
    if (name == g.info.name) return true;
  }
  return false;
}

std::unique_ptr<ClipSource> makeBuiltinClip(const std::string& name, const ClipFormat& format,
                                            int32_t frames) {
  // An unknown name falls back to the first generator, the bars.
  LineFn fn = generators().front().line;
  for (const Generator& g : generators()) {
    if (name == g.info.name) fn = g.line;
  }
  return std::make_unique<BuiltinClip>(name, format, fn, frames);
}

}  // namespace vxhost
