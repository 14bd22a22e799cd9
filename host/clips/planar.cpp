#include "host/clips/planar.h"

#include <cstring>

namespace vxhost {
namespace {

size_t at(int32_t row, size_t rowWidth, size_t x) {
  return static_cast<size_t>(row) * rowWidth + x;
}

// The chroma row of a 4:2:0 picture that serves luma row `row`.
int32_t chromaRow420(int32_t row, int32_t height, bool interlaced) {
  if (!interlaced) return row / 2;
  int32_t fieldRow = ((row >> 1) & ~1) + (row & 1);
  int32_t lastRow = (height + 1) / 2 - 1;
  return fieldRow < lastRow ? fieldRow : lastRow;
}

}  // namespace

Planar422::Planar422(int32_t w, int32_t h)
    : width(w),
      height(h),
      y(static_cast<size_t>(w) * h),
      u(static_cast<size_t>(w / 2) * h),
      v(static_cast<size_t>(w / 2) * h) {}

Planar422 toPlanar422(ChromaLayout layout, bool interlaced, int32_t width, int32_t height,
                      const uint8_t* y, const uint8_t* u, const uint8_t* v) {
  Planar422 out(width, height);
  std::memcpy(out.y.data(), y, out.y.size());
  size_t cw = out.chromaWidth();
  for (int32_t row = 0; row < height; ++row) {
    for (size_t x = 0; x < cw; ++x) {
      size_t dst = at(row, cw, x);
      if (layout == ChromaLayout::k422) {
        out.u[dst] = u[dst];
        out.v[dst] = v[dst];
      } else if (layout == ChromaLayout::k420) {
        size_t src = at(chromaRow420(row, height, interlaced), cw, x);
        out.u[dst] = u[src];
        out.v[dst] = v[src];
      } else {
        size_t src = at(row, static_cast<size_t>(width), 2 * x);
        out.u[dst] = static_cast<uint8_t>((u[src] + u[src + 1] + 1) / 2);
        out.v[dst] = static_cast<uint8_t>((v[src] + v[src + 1] + 1) / 2);
      }
    }
  }
  return out;
}

Planar422 fieldOfFrame(const Planar422& frame, int32_t parity) {
  Planar422 field(frame.width, (frame.height - parity + 1) / 2);
  size_t cw = frame.chromaWidth();
  for (int32_t r = 0; r < field.height; ++r) {
    int32_t src = 2 * r + parity;
    std::memcpy(&field.y[at(r, frame.width, 0)], &frame.y[at(src, frame.width, 0)], frame.width);
    std::memcpy(&field.u[at(r, cw, 0)], &frame.u[at(src, cw, 0)], cw);
    std::memcpy(&field.v[at(r, cw, 0)], &frame.v[at(src, cw, 0)], cw);
  }
  return field;
}

void weaveField(const Planar422& field, int32_t parity, Planar422* frame) {
  size_t cw = frame->chromaWidth();
  for (int32_t r = 0; r < field.height && 2 * r + parity < frame->height; ++r) {
    int32_t dst = 2 * r + parity;
    std::memcpy(&frame->y[at(dst, frame->width, 0)], &field.y[at(r, field.width, 0)], field.width);
    std::memcpy(&frame->u[at(dst, cw, 0)], &field.u[at(r, cw, 0)], cw);
    std::memcpy(&frame->v[at(dst, cw, 0)], &field.v[at(r, cw, 0)], cw);
  }
}

// With an even width, the planar chroma pairs run in linear pixel order:
// pair p (pixels 2p, 2p + 1) sits in group p / 8 at position p % 8.
Picture pictureOfPlanar(const Planar422& planar) {
  Picture picture(planar.width, planar.height);
  std::memcpy(picture.bytes.data(), planar.y.data(), planar.y.size());
  uint8_t* chroma = picture.bytes.data() + picture.lumaSize();
  for (size_t p = 0; p < planar.u.size(); ++p) {
    chroma[(p >> 3) * 16 + (p & 7)] = planar.u[p];
    chroma[(p >> 3) * 16 + (p & 7) + 8] = planar.v[p];
  }
  return picture;
}

Planar422 planarOfPicture(const Picture& picture) {
  Planar422 planar(picture.width, picture.height);
  std::memcpy(planar.y.data(), picture.bytes.data(), planar.y.size());
  const uint8_t* chroma = picture.bytes.data() + picture.lumaSize();
  for (size_t p = 0; p < planar.u.size(); ++p) {
    planar.u[p] = chroma[(p >> 3) * 16 + (p & 7)];
    planar.v[p] = chroma[(p >> 3) * 16 + (p & 7) + 8];
  }
  return planar;
}

}  // namespace vxhost
