/*
 * Converts between the pictures callers hold and the operators' field layout: all luma bytes row
 * by row, then a chroma area in 16-byte groups in which each pair's V byte lies 8 bytes after its
 * U. checkPicture checks layout, size, planes and strides; picturesShareBytes and samePicture
 * compare checked pictures by their address spans. fieldFromPicture and pictureFromField go line
 * by line. Planar 4:2:2 copies luma and interleaves U and V, while packed YUYV or UYVY splits or
 * joins groups of two pixels. Within each line forLinePairs hands aligned runs of eight pairs to
 * the kernels for the current SIMD level and moves the rest pair by pair.
 */
#include "lib/pictureLayout.h"

#include <cstring>

#include "lib/fieldLines.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

constexpr int kMaxWidth = 4094;  // the stretch tables hold 4095 columns
constexpr int kMaxHeight = 32767;

// Offset of pair p's U byte in the chroma plane; V is 8 bytes further.
inline size_t pairOffset(size_t p) {
  return static_cast<size_t>(yuv8PairIndexOffset(static_cast<int32_t>(p)));
}

// Bytes one line of a plane needs.
int64_t lineBytes(const VxfxPicture& picture, int plane) {
  if (picture.layout == VXFX_LAYOUT_YUV422P) {
    // A planar chroma line has width / 2 samples; a packed line has two bytes per pixel.
    return plane == 0 ? picture.width : picture.width / 2;
  }
  return 2 * static_cast<int64_t>(picture.width);
}

int planeCount(VxfxLayout layout) { return layout == VXFX_LAYOUT_YUV422P ? 3 : 1; }

uint8_t* lineOf(const VxfxPicture& picture, int plane, int y) {
  return picture.planes[plane] + static_cast<ptrdiff_t>(y) * picture.strides[plane];
}

// The pairs of one line, p0.. (count of them): the whole groups in one
// kernel call, the partial groups at either end pair by pair.
template <typename PairMove, typename GroupsMove>
void forLinePairs(size_t p0, size_t count, PairMove pair, GroupsMove groups) {
  size_t k = 0;
  // Example: p0 = 5 and count = 20 move pairs 5..7 one at a time, pairs 8..23 as two groups, and
  // pair 24 on its own.
  for (; k < count && ((p0 + k) & 7); ++k) pair(k, pairOffset(p0 + k));
  const size_t whole = (count - k) / 8;
  // The group kernels start at a group boundary, which the loop above has reached.
  if (whole > 0) groups(k, pairOffset(p0 + k), whole);
  for (k += 8 * whole; k < count; ++k) pair(k, pairOffset(p0 + k));
}

// Chroma of line y: `u` and `v` (width / 2 samples each) into their pairs.
void putChromaLine(const FieldLineKernels& kernels, const uint8_t* u, const uint8_t* v, int width,
                   int y, uint8_t* chroma) {
  const size_t count = static_cast<size_t>(width / 2);
  forLinePairs(
      static_cast<size_t>(y) * count, count,
      [&](size_t k, size_t c) {
        chroma[c] = u[k];
        chroma[c + 8] = v[k];
      },
      [&](size_t k, size_t c, size_t n) { kernels.putPlanar(u + k, v + k, chroma + c, n); });
}

void getChromaLine(const FieldLineKernels& kernels, const uint8_t* chroma, int width, int y,
                   uint8_t* u, uint8_t* v) {
  const size_t count = static_cast<size_t>(width / 2);
  forLinePairs(
      static_cast<size_t>(y) * count, count,
      [&](size_t k, size_t c) {
        u[k] = chroma[c];
        v[k] = chroma[c + 8];
      },
      [&](size_t k, size_t c, size_t n) { kernels.getPlanar(chroma + c, u + k, v + k, n); });
}

// Byte positions of Y0, U, Y1, V in one packed group of two pixels.
struct PackedOrder {
  int y0, u, y1, v;
};

PackedOrder packedOrder(VxfxLayout layout) {
  // UYVY puts each chroma byte before its Y: U Y0 V Y1.
  return layout == VXFX_LAYOUT_YUYV ? PackedOrder{0, 1, 2, 3} : PackedOrder{1, 0, 3, 2};
}

void unpackLine(const FieldLineKernels& kernels, const uint8_t* src, VxfxLayout layout, int width,
                int y, uint8_t* luma, uint8_t* chroma) {
  const PackedOrder o = packedOrder(layout);
  // Any layout other than YUYV that reaches here takes the UYVY kernels.
  UnpackGroups* const groups = layout == VXFX_LAYOUT_YUYV ? kernels.unpackYuyv : kernels.unpackUyvy;
  const size_t count = static_cast<size_t>(width / 2);
  forLinePairs(
      static_cast<size_t>(y) * count, count,
      [&](size_t k, size_t c) {
        // Group k of the packed line holds pixels 2k and 2k + 1 in four bytes.
        const uint8_t* g = src + 4 * k;
        luma[2 * k] = g[o.y0];
        luma[2 * k + 1] = g[o.y1];
        chroma[c] = g[o.u];
        chroma[c + 8] = g[o.v];
      },
      [&](size_t k, size_t c, size_t n) { groups(src + 4 * k, luma + 2 * k, chroma + c, n); });
}

void packLine(const FieldLineKernels& kernels, const uint8_t* luma, const uint8_t* chroma,
              VxfxLayout layout, int width, int y, uint8_t* dst) {
  const PackedOrder o = packedOrder(layout);
  PackGroups* const groups = layout == VXFX_LAYOUT_YUYV ? kernels.packYuyv : kernels.packUyvy;
  const size_t count = static_cast<size_t>(width / 2);
  forLinePairs(
      static_cast<size_t>(y) * count, count,
      [&](size_t k, size_t c) {
        uint8_t* g = dst + 4 * k;
        g[o.y0] = luma[2 * k];
        g[o.y1] = luma[2 * k + 1];
        g[o.u] = chroma[c];
        g[o.v] = chroma[c + 8];
      },
      [&](size_t k, size_t c, size_t n) { groups(luma + 2 * k, chroma + c, dst + 4 * k, n); });
}

}  // namespace

size_t fieldLayoutSize(int width, int height) {
  // Out-of-range sizes give 0, which checkPicture uses as its size test.
  if (width < 1 || width > kMaxWidth || height < 1 || height > kMaxHeight) return 0;
  const size_t luma = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Chroma takes one byte per pixel (a U and a V for every two pixels), rounded up to 16: a 3 x 1
  // field is 3 + 16 = 19 bytes and a 2 x 8 field is 16 + 16 = 32.
  return luma + ((luma + 15) & ~size_t{15});
}

bool checkPicture(const VxfxPicture& picture, const char* role, std::string* error) {
  const std::string what = std::string(role) + " picture";
  // A C caller can store any int in the enum; reading one outside 0..3 as
  // the enum would be undefined here, so its bytes are read as an int.
  static_assert(sizeof(VxfxLayout) == sizeof(int), "the layout is stored as an int");
  int layout = 0;
  std::memcpy(&layout, &picture.layout, sizeof layout);
  if (layout < VXFX_LAYOUT_FIELD || layout > VXFX_LAYOUT_UYVY) {
    *error = what + " has an unknown layout";
    return false;
  }
  // The size is checked before the planes, because lineBytes and fieldLayoutSize are used on it
  // below.
  if (fieldLayoutSize(picture.width, picture.height) == 0) {
    *error = what + " is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
             "; sizes run from 1x1 to 4094x32767";
    return false;
  }
  // A field-layout picture has one plane and no stride, and its width may be odd.
  if (picture.layout == VXFX_LAYOUT_FIELD) {
    if (picture.planes[0]) return true;
    *error = what + " has no plane";
    return false;
  }
  // Packed and planar 4:2:2 hold whole pixel pairs only.
  if (picture.width % 2 != 0) {
    *error =
        what + " is " + std::to_string(picture.width) + " pixels wide; 4:2:2 needs an even width";
    return false;
  }
  for (int plane = 0; plane < planeCount(picture.layout); ++plane) {
    const int64_t stride = picture.strides[plane];
    // A negative stride, with rows going upward, is accepted; only its size must cover one line.
    if (!picture.planes[plane] || (stride < 0 ? -stride : stride) < lineBytes(picture, plane)) {
      *error = what + ": plane " + std::to_string(plane) + " is missing or its stride is too small";
      return false;
    }
  }
  return true;
}

namespace {

// Addresses [first, end) of the bytes a checked picture's plane spans.
struct ByteSpan {
  uintptr_t first, end;
};

ByteSpan planeSpan(const VxfxPicture& picture, int plane) {
  const auto start = reinterpret_cast<uintptr_t>(picture.planes[plane]);
  // A field-layout plane is one block of fieldLayoutSize bytes.
  if (picture.layout == VXFX_LAYOUT_FIELD) {
    return {start, start + fieldLayoutSize(picture.width, picture.height)};
  }
  const int64_t last = static_cast<int64_t>(picture.height - 1) * picture.strides[plane];
  // A negative offset cast to uintptr_t wraps, so low is start minus its size: height 3, stride
  // -100 and 80-byte lines span start - 200 up to start + 80.
  const uintptr_t low = start + static_cast<uintptr_t>(last < 0 ? last : 0);
  const uintptr_t high = start + static_cast<uintptr_t>(last > 0 ? last : 0);
  return {low, high + static_cast<uintptr_t>(lineBytes(picture, plane))};
}

}  // namespace

bool picturesShareBytes(const VxfxPicture& a, const VxfxPicture& b) {
  for (int i = 0; i < planeCount(a.layout); ++i) {
    for (int j = 0; j < planeCount(b.layout); ++j) {
      const ByteSpan x = planeSpan(a, i), y = planeSpan(b, j);
      // Two half-open spans overlap when each one begins before the other ends.
      if (x.first < y.end && y.first < x.end) return true;
    }
  }
  return false;
}

bool samePicture(const VxfxPicture& a, const VxfxPicture& b) {
  if (a.layout != b.layout || a.width != b.width || a.height != b.height) return false;
  for (int i = 0; i < planeCount(a.layout); ++i) {
    if (a.planes[i] != b.planes[i]) return false;
    // Strides are compared only outside the field layout, which has none.
    if (a.layout != VXFX_LAYOUT_FIELD && a.strides[i] != b.strides[i]) return false;
  }
  return true;
}

void fieldFromPicture(const VxfxPicture& picture, uint8_t* field) {
  const int w = picture.width, h = picture.height;
  const size_t lumaSize = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Chroma starts right after the luma bytes. A 2 x 3 picture has 6 luma bytes and 3 pairs, so its
  // single 16-byte group is cleared below before the lines fill pairs 0..2.
  uint8_t* chroma = field + lumaSize;
  if (picture.layout == VXFX_LAYOUT_FIELD) {
    std::memcpy(field, picture.planes[0], fieldLayoutSize(w, h));
    return;
  }
  // The pairs of the last group that no pixel has are zero: the group is
  // cleared before the lines write the pairs the pixels have.
  if (lumaSize % 16 != 0) std::memset(chroma + (lumaSize & ~size_t{15}), 0, 16);
  const FieldLineKernels& kernels = fieldLinesAt(yuv8SimdLevel());
  // The field's luma lines lie width bytes apart; the picture's lines are reached through its
  // strides.
  for (int y = 0; y < h; ++y) {
    uint8_t* luma = field + static_cast<size_t>(y) * static_cast<size_t>(w);
    if (picture.layout == VXFX_LAYOUT_YUV422P) {
      std::memcpy(luma, lineOf(picture, 0, y), static_cast<size_t>(w));
      putChromaLine(kernels, lineOf(picture, 1, y), lineOf(picture, 2, y), w, y, chroma);
    } else {
      unpackLine(kernels, lineOf(picture, 0, y), picture.layout, w, y, luma, chroma);
    }
  }
}

void pictureFromField(const uint8_t* field, const VxfxPicture& picture) {
  const int w = picture.width, h = picture.height;
  const size_t lumaSize = static_cast<size_t>(w) * static_cast<size_t>(h);
  const uint8_t* chroma = field + lumaSize;
  if (picture.layout == VXFX_LAYOUT_FIELD) {
    // When the plane is `field` itself the bytes are already in place, and no memcpy runs over
    // overlapping ranges.
    if (picture.planes[0] != field) std::memcpy(picture.planes[0], field, fieldLayoutSize(w, h));
    return;
  }
  const FieldLineKernels& kernels = fieldLinesAt(yuv8SimdLevel());
  for (int y = 0; y < h; ++y) {
    const uint8_t* luma = field + static_cast<size_t>(y) * static_cast<size_t>(w);
    if (picture.layout == VXFX_LAYOUT_YUV422P) {
      std::memcpy(lineOf(picture, 0, y), luma, static_cast<size_t>(w));
      getChromaLine(kernels, chroma, w, y, lineOf(picture, 1, y), lineOf(picture, 2, y));
    } else {
      packLine(kernels, luma, chroma, picture.layout, w, y, lineOf(picture, 0, y));
    }
  }
}
