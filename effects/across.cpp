#include "effects/across.h"

#include <math.h>

#include "effects/effectMath.h"
#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8filldim.h"

namespace {

const double kPi = 3.14159265358979323846;

// Products are formed in double from the float s and truncated.
int32_t scaled(int32_t extent, double factor) { return effectTruncate(extent * factor); }

struct Across {
  Yuv8StretchTables* tables;
  const ImageView* input1;
  const ImageView* input0;
  const ImageView* out;
  const ImageArea* area;
  CornerRect full;  // the whole area: the source of every stretch
};

// Stretches the whole area of src onto (x0, y0)-(x1, y1) of the work picture.
void draw(const Across& a, const ImageView* src, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const CornerRect dst = {x0, y0, x1, y1};
  yuv8StretchRectInArea(a.tables, src, &a.full, a.out, &dst, a.area);
}

// Directions 0 and 2 may give the second rectangle a right edge of -1 (two
// mirrored columns); it is drawn as given.
void drawDirection(const Across& a, int32_t direction, float s) {
  const int32_t W = a.area->width, H = a.area->height;
  const double rest = 1.0 - static_cast<double>(s);
  switch (direction) {
    case 0: {
      const int32_t x0 = scaled(W - 1, rest), y1 = scaled(H - 1, s);
      draw(a, a.input0, x0, 0, W - 1, y1);
      draw(a, a.input1, 0, y1 + 1, x0 - 1, H - 1);
      break;
    }
    case 1: {
      const int32_t ax = scaled(W - 1, rest), by = scaled(H - 1, rest);
      draw(a, a.input1, 0, 0, ax, by);
      draw(a, a.input0, effectTruncate((W - 1) * rest + 1), effectTruncate((H - 1) * rest + 1),
           W - 1, H - 1);
      break;
    }
    case 2: {
      const int32_t c = scaled(W - 1, s), d = scaled(H - 1, rest);
      draw(a, a.input1, c, 0, W - 1, d);
      draw(a, a.input0, 0, d + 1, c - 1, H - 1);
      break;
    }
    case 3: {
      const int32_t e = scaled(W - 1, s), f = scaled(H - 1, s);
      draw(a, a.input0, 0, 0, e, f);
      draw(a, a.input1, e + 1, f + 1, W - 1, H - 1);
      break;
    }
    default:
      break;
  }
}

}  // namespace

int32_t acrossRender(Yuv8StretchTables* tables, int32_t first, int32_t N, int32_t n,
                     const ImageView* input1, const ImageView* input0, const ImageView* out,
                     const ImageArea* area, int32_t direction) {
  const double t = static_cast<double>(n + 1) / static_cast<double>(N - first + 2);
  const float s = static_cast<float>((1.0 + cos(kPi * t)) * 0.5);
  yuv8FillAreaBlack(out, area);
  const Across a = {tables, input1, input0, out, area, {0, 0, area->width - 1, area->height - 1}};
  drawDirection(a, direction, s);
  return 0;
}
