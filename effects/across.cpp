#include "effects/across.h"

#include <math.h>

#include "effects/effectMath.h"
#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8colors.h"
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
  CornerRect covered[2] = {};
  int32_t coveredCount = 0;
  bool apart = true;
  for (int32_t k = 0; k < count; ++k) {
    apart = apart && drawings[k].src->data != out->data;
    coveredCount += yuv8StretchRectInAreaCover(drawings[k].src, &whole, out, &drawings[k].dst, area,
                                               &covered[coveredCount]);
  }
  if (apart) {
    // A drawing over the black would write the covered pixels, and every
    // chroma pair they share with a black pixel, after the fill anyway.
    yuv8FillAreaAround(out, area, covered, coveredCount, &yuv8Black);
  } else {
    yuv8FillAreaBlack(out, area);
  }
  for (int32_t k = 0; k < count; ++k) {
    yuv8StretchRectInArea(tables, drawings[k].src, &whole, out, &drawings[k].dst, area);
  }
  return 0;
}
