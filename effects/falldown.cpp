#include "effects/falldown.h"

#include <math.h>

#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

const double falldownPi = 3.14159265358979323846;

// Truncates toward zero; values that no int holds (only reachable through a
// request with lastField = -2) become 0.
int32_t falldownTruncate(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);
}

// One output line: columns left to right, so where both pixels of a chroma
// pair are covered the right one's source chroma wins. hinged counts the
// columns from the hinge (x, or W - x on the right); the products hinged*S and
// hinged*C are carried from column to column.
void falldownLine(const ImageView* input0, const ImageView* out, const ImageArea* area,
                  const FalldownMotion& m, int32_t y, bool rightHinge) {
  const int32_t W = area->width, H = area->height;
  // Field lines count twice: the picture turns as a rigid shape in frame geometry.
  const int32_t rowX = (2 * y * m.C) >> 10, rowY = (2 * y * m.S) >> 10;
  const int32_t step = rightHinge ? -1 : 1;
  int32_t hingedS = (rightHinge ? W : 0) * m.S, hingedC = (rightHinge ? W : 0) * m.C;
  const uint8_t* src = input0->data;
  uint8_t* dst = out->data;
  const int32_t srcChroma = input0->width * input0->height;
  const int32_t dstChroma = out->width * out->height;
  const int32_t srcOrigin = area->top * input0->width + area->left;
  int32_t di = (area->top + y + m.yOff) * out->width + area->left;
  for (int32_t x = 0; x < W; ++x, ++di, hingedS += step * m.S, hingedC += step * m.C) {
    int32_t sx = (hingedS >> 10) - rowX;
    const int32_t sy = ((hingedC >> 10) + rowY) >> 1;
    if (rightHinge) sx = W - sx;
    if (sy < 0 || sy >= H || sx < 0 || sx >= W) continue;
    const int32_t si = srcOrigin + sy * input0->width + sx;
    const int32_t su = srcChroma + (si & ~15) + ((si >> 1) & 7);
    const int32_t du = dstChroma + (di & ~15) + ((di >> 1) & 7);
    dst[di] = src[si];
    dst[du] = src[su];
    dst[du + 8] = src[su + 8];
  }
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
  const int32_t H = area->height;
  yuv8CopyArea(input1, out, area);
  FalldownMotion m;
  falldownMotion(first, N, n, H, &m);
  // Lines pushed past the area's bottom by the drop are not drawn.
  for (int32_t y = 0; y < H; ++y) {
    const int32_t dy = y + m.yOff;
    if (dy >= 0 && dy < H) falldownLine(input0, out, area, m, y, side != 0);
  }
  return 0;
}
