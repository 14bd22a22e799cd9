/*
 * Converts between planar 4:2:2, the other chroma layouts Y4M can carry, and the field layout. In
 * the field layout, luma is followed by chroma in 16-byte groups: 8 U bytes then 8 V bytes,
 * serving 8 pixel pairs. A PlanarField view holds base pointers, strides and a size. It lets one
 * buffer be read or written whole, or as one field by doubling its strides. All conversions go row
 * by row through these views.
 */
#include "host/clips/planar.h"

#include <algorithm>
#include <cstring>

#include "lib/chromaGroups.h"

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

// U byte of pair p (pixels 2p and 2p + 1) in the field layout's chroma
// plane; its V byte is 8 further.
size_t pairOffset(size_t p) { return (p >> 3) * 16 + (p & 7); }

// Calls run(k, c, n) for each run of pairs p0 + k .. p0 + k + n - 1 of a
// line that lie in one chroma group (n <= 8) or in two (n = 16), their U
// bytes from c on. A line that starts a group (every line when the width is
// a multiple of 16) is whole groups, moved two at a time.
template <typename Run>
void forGroupRuns(size_t p0, size_t count, Run run) {
  for (size_t k = 0; k < count;) {
    const size_t p = p0 + k;
    // For example, p0 = 5 and count = 20 give three runs: 3 (pairs 5..7, ending a group), 16
    // (pairs 8..23, two whole groups) and 1 (pair 24).
    const size_t n =
        (p & 7) == 0 && count - k >= 16 ? 16 : std::min<size_t>(8 - (p & 7), count - k);
    run(k, pairOffset(p), n);
    k += n;
  }
}

void putChromaLine(const uint8_t* u, const uint8_t* v, size_t p0, size_t count, uint8_t* chroma) {
  forGroupRuns(p0, count, [&](size_t k, size_t c, size_t n) {
    // A 16-pair run fills two whole groups in one call. A shorter run copies its U bytes and its V
    // bytes separately into the two halves of its group.
    if (n == 16) {
      interleaveTwoGroups(u + k, v + k, chroma + c);
    } else {
      std::memcpy(chroma + c, u + k, n);
      std::memcpy(chroma + c + 8, v + k, n);
    }
  });
}

void getChromaLine(const uint8_t* chroma, size_t p0, size_t count, uint8_t* u, uint8_t* v) {
  forGroupRuns(p0, count, [&](size_t k, size_t c, size_t n) {
    if (n == 16) {
      deinterleaveTwoGroups(chroma + c, u + k, v + k);
    } else {
      std::memcpy(u + k, chroma + c, n);
      std::memcpy(v + k, chroma + c + 8, n);
    }
  });
}

uint8_t* lineOf(const PlanarField& planes, int plane, int32_t y) {
  return planes.planes[plane] + static_cast<ptrdiff_t>(y) * planes.strides[plane];
}

// Chroma takes as many bytes as luma (w / 2 pairs per line, one U and one V each), rounded up to
// whole 16-byte groups. For example, 10 x 3 gives 30 luma bytes and 32 chroma bytes.
size_t fieldBytes(size_t luma) { return luma + ((luma + 15) & ~size_t{15}); }

}  // namespace

Planar422::Planar422(int32_t w, int32_t h)
    : width(w),
      height(h),
      y(static_cast<size_t>(w) * h),
      u(static_cast<size_t>(w / 2) * h),
      v(static_cast<size_t>(w / 2) * h) {}

void toPlanar422(ChromaLayout layout, bool interlaced, int32_t width, int32_t height,
                 const uint8_t* y, const uint8_t* u, const uint8_t* v, Planar422* out) {
  // The buffers are rebuilt only when the size changes, so a reader that reuses `out` from frame
  // to frame keeps its memory.
  if (out->width != width || out->height != height) *out = Planar422(width, height);
  std::memcpy(out->y.data(), y, out->y.size());
  const size_t cw = out->chromaWidth();
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* du = &out->u[at(row, cw, 0)];
    uint8_t* dv = &out->v[at(row, cw, 0)];
    if (layout == ChromaLayout::k444) {
      const size_t src = at(row, static_cast<size_t>(width), 0);
      for (size_t x = 0; x < cw; ++x) {
        // Each chroma byte is the rounded mean of its two pixels; for example, 100 and 103 give
        // 102.
        du[x] = static_cast<uint8_t>((u[src + 2 * x] + u[src + 2 * x + 1] + 1) / 2);
        dv[x] = static_cast<uint8_t>((v[src + 2 * x] + v[src + 2 * x + 1] + 1) / 2);
      }
      continue;
    }
    // 4:2:2 chroma rows match the luma rows one to one. Each 4:2:0 chroma row is copied unchanged
    // to the two luma rows it serves.
    const int32_t from = layout == ChromaLayout::k422 ? row : chromaRow420(row, height, interlaced);
    std::memcpy(du, u + at(from, cw, 0), cw);
    std::memcpy(dv, v + at(from, cw, 0), cw);
  }
}

Planar422 fieldOfFrame(const Planar422& frame, int32_t parity) {
  Planar422 field(frame.width, (frame.height - parity + 1) / 2);
  PlanarField planes = planesOf(field);
  copyPlanes(fieldOfPlanes(planesOf(frame), parity), planes);
  return field;
}

PlanarField planesOf(const Planar422& picture) {
  PlanarField planes;
  planes.width = picture.width;
  planes.height = picture.height;
  planes.planes[0] = const_cast<uint8_t*>(picture.y.data());
  planes.planes[1] = const_cast<uint8_t*>(picture.u.data());
  planes.planes[2] = const_cast<uint8_t*>(picture.v.data());
  planes.strides[0] = picture.width;
  planes.strides[1] = planes.strides[2] = static_cast<ptrdiff_t>(picture.chromaWidth());
  return planes;
}

PlanarField fieldOfPlanes(const PlanarField& frame, int32_t parity) {
  PlanarField field = frame;
  field.height = (frame.height - parity + 1) / 2;
  for (int p = 0; p < 3; ++p) {
    field.planes[p] += parity * frame.strides[p];
    field.strides[p] = 2 * frame.strides[p];
  }
  return field;
}

void pictureFromPlanes(const PlanarField& planes, Picture* picture) {
  const int32_t w = planes.width, h = planes.height;
  const size_t luma = static_cast<size_t>(w) * static_cast<size_t>(h);
  picture->width = w;
  picture->height = h;
  picture->bytes.resize(fieldBytes(luma));
  uint8_t* chroma = picture->bytes.data() + luma;
  // The pairs of the last group that no pixel has stay zero.
  if (luma % 16 != 0) std::memset(chroma + (luma & ~size_t{15}), 0, 16);
  const size_t pairs = static_cast<size_t>(w / 2);
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(picture->bytes.data() + at(y, static_cast<size_t>(w), 0), lineOf(planes, 0, y),
                static_cast<size_t>(w));
    // Pairs are numbered on from y * (w / 2), so lines run on through the groups with no padding.
    // A line starts a group only where that number is a multiple of 8.
    putChromaLine(lineOf(planes, 1, y), lineOf(planes, 2, y), at(y, pairs, 0), pairs, chroma);
  }
}

void planesFromPicture(const Picture& picture, const PlanarField& planes) {
  const int32_t w = picture.width;
  const uint8_t* chroma = picture.bytes.data() + picture.lumaSize();
  const size_t pairs = static_cast<size_t>(w / 2);
  for (int32_t y = 0; y < picture.height; ++y) {
    std::memcpy(lineOf(planes, 0, y), picture.luma(0, y), static_cast<size_t>(w));
    getChromaLine(chroma, at(y, pairs, 0), pairs, lineOf(planes, 1, y), lineOf(planes, 2, y));
  }
}

void copyPlanes(const PlanarField& from, const PlanarField& to) {
  for (int32_t y = 0; y < from.height; ++y) {
    std::memcpy(lineOf(to, 0, y), lineOf(from, 0, y), static_cast<size_t>(from.width));
    // Every line uses the width and height of `from`, so `to` must be at least that large.
    std::memcpy(lineOf(to, 1, y), lineOf(from, 1, y), static_cast<size_t>(from.width / 2));
    std::memcpy(lineOf(to, 2, y), lineOf(from, 2, y), static_cast<size_t>(from.width / 2));
  }
}

Picture pictureOfPlanar(const Planar422& planar) {
  Picture picture;
  pictureFromPlanes(planesOf(planar), &picture);
  return picture;
}

Planar422 planarOfPicture(const Picture& picture) {
  Planar422 planar(picture.width, picture.height);
  planesFromPicture(picture, planesOf(planar));
  return planar;
}

}  // namespace vxhost
