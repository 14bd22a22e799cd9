#include "effects/falldown.h"

#include <math.h>

#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

const double falldownPi = 3.14159265358979323846;

// Truncates toward zero; values that no int holds (only reachable through a
// request with lastField = -2) become 0.
int32_t falldownTruncate(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);
}

// Input 0's area pixel that lands on area position (x, y) before the drop,
// counting columns from the hinge.
struct FalldownSource {
  int32_t x;
  int32_t y;
};

FalldownSource falldownInverse(int32_t x, int32_t y, int32_t S, int32_t C) {
  FalldownSource s;
  // Field lines count twice: the picture turns as a rigid shape in frame geometry.
  s.x = ((x * S) >> 10) - ((2 * y * C) >> 10);
  s.y = (((x * C) >> 10) + ((2 * y * S) >> 10)) >> 1;
  return s;
}

}  // namespace

void falldownMotion(int32_t first, int32_t N, int32_t n, int32_t height, FalldownMotion* motion) {
  const float a = static_cast<float>(1.2 * (n + 1));
  const float u = static_cast<float>(1.0 - static_cast<double>(a) / (N - first + 2));
  float q = 0.0f, theta;
  int32_t yOff = 0;
  if (u >= 0.0f) {
    q = static_cast<float>(0.75 * cos((u * 4.0) * falldownPi));
    theta = static_cast<float>(((falldownPi * q) * 0.5) * u + 0.4);
  } else {
    const float v = static_cast<float>(5.0 * u);
    yOff = falldownTruncate(height - cos((v * falldownPi) * 0.5) * height);
    theta = 0.4f;
  }
  // sin and cos in double, then rounded: C++'s float overloads would call sinf and cosf.
  const float sinTheta = static_cast<float>(sin(static_cast<double>(theta)));
  const float cosTheta = static_cast<float>(cos(static_cast<double>(theta)));
  motion->u = u;
  motion->q = q;
  motion->theta = theta;
  motion->S = falldownTruncate(1024.0f * sinTheta);
  motion->C = falldownTruncate(1024.0f * -cosTheta);
  motion->yOff = yOff;
}

int32_t falldownRender(int32_t first, int32_t N, int32_t n, const ImageView* input1,
                       const ImageView* input0, const ImageView* out, const ImageArea* area,
                       int32_t side) {
  const int32_t W = area->width, H = area->height;
  yuv8CopyArea(input1, out, area);
  FalldownMotion m;
  falldownMotion(first, N, n, H, &m);
  const int32_t srcOrigin = area->top * input0->width + area->left;
  // Columns left to right: where both pixels of a chroma pair are covered,
  // the right one's source chroma wins.
  for (int32_t y = 0; y < H; ++y) {
    const int32_t dy = y + m.yOff;
    if (dy < 0 || dy >= H) continue;
    const int32_t dstRow = (area->top + dy) * out->width + area->left;
    for (int32_t x = 0; x < W; ++x) {
      FalldownSource s = falldownInverse(side == 0 ? x : W - x, y, m.S, m.C);
      if (side != 0) s.x = W - s.x;
      if (s.y < 0 || s.y >= H || s.x < 0 || s.x >= W) continue;
      yuv8CopyPixel(input0, srcOrigin + s.y * input0->width + s.x, out, dstRow + x);
    }
  }
  return 0;
}
