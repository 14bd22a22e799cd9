#include "effects/stripin.h"

#include <math.h>

#include "effects/effectMath.h"
#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

const double kPi = 3.14159265358979323846;
const int32_t kStrips = 7;

// Progress of strip i, rounded to float and clamped to 0..1 (NaN gives 0).
float stripProgress(int32_t first, int32_t N, int32_t n, int32_t i) {
  const float p = static_cast<float>(1.75 * (n + 1) / (N - first + 2) - 0.125 * i);
  if (p > 1.0f) return 1.0f;
  return p >= 0.0f ? p : 0.0f;
}

// Strip sizes; the vertical and horizontal strips swap the axes.
struct StripShape {
  int32_t u;      // half-width of a strip across the strips
  int32_t half;   // half-extent along the strips (h2 or w2)
  int32_t whole;  // W or H: the source strip's far edge along the strips
};

// Stretches strip i of input 1 onto a rectangle centred on the strip with
// half-extents g*r times the strip's; a strip thinner than 0.1 pixel along
// its length is not drawn.
void drawVertical(Yuv8StretchTables* tables, const ImageView* input1, const ImageView* out,
                  const ImageArea* area, const StripShape& shape, int32_t i, double r, double g) {
  const int32_t u = shape.u, h2 = shape.half;
  const double along = g * (r * h2);
  if (!(along > 0.1)) return;
  const CornerRect src = {2 * i * u, 0, 2 * (i + 1) * u, shape.whole};
  const CornerRect dst = {effectTruncate((u - g * (u * r)) + 2 * i * u), effectTruncate(h2 - along),
                          effectTruncate((u + g * (u * r)) + 2 * i * u),
                          effectTruncate(along + h2)};
  yuv8StretchRectInArea(tables, input1, &src, out, &dst, area);
}

void drawHorizontal(Yuv8StretchTables* tables, const ImageView* input1, const ImageView* out,
                    const ImageArea* area, const StripShape& shape, int32_t i, double r, double g) {
  const int32_t u = shape.u, w2 = shape.half;
  const double along = g * (w2 * r);
  if (!(along > 0.1)) return;
  const CornerRect src = {0, 2 * i * u, shape.whole, 2 * (i + 1) * u};
  const CornerRect dst = {effectTruncate(w2 - along), effectTruncate((u - g * (r * u)) + 2 * i * u),
                          effectTruncate(along + w2),
                          effectTruncate((u + g * (r * u)) + 2 * i * u)};
  yuv8StretchRectInArea(tables, input1, &src, out, &dst, area);
}

}  // namespace

int32_t stripinRender(Yuv8StretchTables* tables, int32_t first, int32_t N, int32_t n,
                      const ImageView* input1, const ImageView* input0, const ImageView* out,
                      const ImageArea* area, int32_t orientation) {
  const int32_t W = area->width, H = area->height;
  yuv8CopyArea(input0, out, area);
  if (orientation != 0 && orientation != 1) return 0;
  const StripShape shape =
      orientation == 0 ? StripShape{W / 14, H / 2, H} : StripShape{H / 14, W / 2, W};
  for (int32_t i = 0; i < kStrips; ++i) {
    const double r = stripProgress(first, N, n, i);
    const double g = 0.5 * sin(r * 2.5 * kPi) + 0.5;
    if (orientation == 0) {
      drawVertical(tables, input1, out, area, shape, i, r, g);
    } else {
      drawHorizontal(tables, input1, out, area, shape, i, r, g);
    }
  }
  return 0;
}
