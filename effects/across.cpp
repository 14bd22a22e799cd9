#include "effects/across.h"

#include <math.h>
#include <string.h>

#include "effects/effectMath.h"
#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8colors.h"
#include "yuv8/yuv8fastcopyline.h"
#include "yuv8/yuv8filldim.h"

namespace {

const double kPi = 3.14159265358979323846;

// Products are formed in double from the float s and truncated.
int32_t scaled(int32_t extent, double factor) { return effectTruncate(extent * factor); }

// One picture stretched from the whole area onto a rectangle.
struct Drawing {
  const ImageView* src;
  CornerRect dst;
};

// The two drawings of a direction, in drawing order; none for a direction
// outside 0..3. Directions 0 and 2 may give the second rectangle a right
// edge of -1 (two mirrored columns); it is drawn as given.
int32_t directionDrawings(const ImageView* input1, const ImageView* input0, int32_t W, int32_t H,
                          int32_t direction, float s, Drawing* drawings) {
  const double rest = 1.0 - static_cast<double>(s);
  switch (direction) {
    case 0: {
      const int32_t x0 = scaled(W - 1, rest), y1 = scaled(H - 1, s);
      drawings[0] = {input0, {x0, 0, W - 1, y1}};
      drawings[1] = {input1, {0, y1 + 1, x0 - 1, H - 1}};
      return 2;
    }
    case 1: {
      const int32_t ax = scaled(W - 1, rest), by = scaled(H - 1, rest);
      drawings[0] = {input1, {0, 0, ax, by}};
      drawings[1] = {
          input0,
          {effectTruncate((W - 1) * rest + 1), effectTruncate((H - 1) * rest + 1), W - 1, H - 1}};
      return 2;
    }
    case 2: {
      const int32_t c = scaled(W - 1, s), d = scaled(H - 1, rest);
      drawings[0] = {input1, {c, 0, W - 1, d}};
      drawings[1] = {input0, {0, d + 1, c - 1, H - 1}};
      return 2;
    }
    case 3: {
      const int32_t e = scaled(W - 1, s), f = scaled(H - 1, s);
      drawings[0] = {input0, {0, 0, e, f}};
      drawings[1] = {input1, {e + 1, f + 1, W - 1, H - 1}};
      return 2;
    }
    default:
      return 0;
  }
}

void setBlackPair(uint8_t* chroma, int32_t p) {
  const int32_t c = yuv8PairIndexOffset(p);
  chroma[c] = yuv8Black.u;
  chroma[c + 8] = yuv8Black.v;
}

// Columns [x0, x1) of picture row y black: the bytes yuv8FillAreaBlack
// leaves on that row. Black's U and V are equal, so the whole chroma groups
// are one block like the luma (a block write is several times faster than
// group by group).
void fillRowPart(const ImageView* out, const ImageArea* area, int32_t y, int32_t x0, int32_t x1) {
  if (x1 <= x0) return;
  if (yuv8Black.u == yuv8Black.v) {
    const int32_t first = y * out->width + x0, last = y * out->width + x1 - 1;
    memset(out->data + first, yuv8Black.y, static_cast<uint32_t>(x1 - x0));
    uint8_t* chroma = out->data + out->width * out->height;
    int32_t p = first >> 1;
    const int32_t p1 = last >> 1;
    for (; p <= p1 && (p & 7); ++p) setBlackPair(chroma, p);
    const int32_t groups = p <= p1 ? (p1 + 1 - p) / 8 : 0;
    memset(chroma + 2 * p, yuv8Black.u, static_cast<uint32_t>(16 * groups));
    for (p += 8 * groups; p <= p1; ++p) setBlackPair(chroma, p);
    return;
  }
  ImageArea part = *area;
  part.left = x0;
  part.right = x1;
  part.width = x1 - x0;
  part.top = y;
  part.bottom = y + 1;
  part.height = 1;
  yuv8FillAreaBlack(out, &part);
}

// The area black except where the covered rectangles (picture coordinates,
// at most two) lie; a drawing over the black would write those pixels, and
// every chroma pair they share with a black pixel, after the fill anyway.
void fillAround(const ImageView* out, const ImageArea* area, const CornerRect* covered,
                int32_t count) {
  for (int32_t y = area->top; y < area->bottom; ++y) {
    // The covered spans of this row, clipped to the area, left to right.
    int32_t from[2], to[2], spans = 0;
    for (int32_t r = 0; r < count; ++r) {
      const CornerRect& c = covered[r];
      if (y < c.y0 || y > c.y1) continue;
      const int32_t a = c.x0 > area->left ? c.x0 : area->left;
      const int32_t b = c.x1 + 1 < area->right ? c.x1 + 1 : area->right;
      if (b <= a) continue;
      if (spans == 1 && a < from[0]) {
        from[1] = from[0];
        to[1] = to[0];
        from[0] = a;
        to[0] = b;
      } else {
        from[spans] = a;
        to[spans] = b;
      }
      ++spans;
    }
    int32_t x = area->left;
    for (int32_t k = 0; k < spans; ++k) {
      fillRowPart(out, area, y, x, from[k]);
      if (to[k] > x) x = to[k];
    }
    fillRowPart(out, area, y, x, area->right);
  }
}

}  // namespace

int32_t acrossRender(Yuv8StretchTables* tables, int32_t first, int32_t N, int32_t n,
                     const ImageView* input1, const ImageView* input0, const ImageView* out,
                     const ImageArea* area, int32_t direction) {
  const double t = static_cast<double>(n + 1) / static_cast<double>(N - first + 2);
  const float s = static_cast<float>((1.0 + cos(kPi * t)) * 0.5);
  const CornerRect whole = {0, 0, area->width - 1, area->height - 1};
  Drawing drawings[2];
  const int32_t count =
      directionDrawings(input1, input0, area->width, area->height, direction, s, drawings);
  // The black goes only where nothing is drawn, unless a drawing reads the
  // work picture itself.
  CornerRect covered[2];
  int32_t coveredCount = 0;
  bool apart = true;
  for (int32_t k = 0; k < count; ++k) {
    apart = apart && drawings[k].src->data != out->data;
    coveredCount += yuv8StretchRectInAreaCover(drawings[k].src, &whole, out, &drawings[k].dst, area,
                                               &covered[coveredCount]);
  }
  if (apart) {
    fillAround(out, area, covered, coveredCount);
  } else {
    yuv8FillAreaBlack(out, area);
  }
  for (int32_t k = 0; k < count; ++k) {
    yuv8StretchRectInArea(tables, drawings[k].src, &whole, out, &drawings[k].dst, area);
  }
  return 0;
}
