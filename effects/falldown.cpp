#include "effects/falldown.h"

#include <math.h>

#include "effects/effectMath.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

const double falldownPi = 3.14159265358979323846;

// Where one output line takes its pixels: hinged counts the columns from the
// hinge (x, or W - x on the right), and column x reads source column
// hinged*S/1024 - rowX (mirrored on the right) of source line
// (hinged*C/1024 + rowY)/2, each quotient rounded down.
struct FalldownLineMap {
  int32_t S, C, rowX, rowY, W, H;
  bool rightHinge;
};

// The source of column x; false when it lies outside the area.
bool falldownSource(const FalldownLineMap& map, int32_t x, int32_t* sx, int32_t* sy) {
  const int32_t hinged = map.rightHinge ? map.W - x : x;
  int32_t column = ((hinged * map.S) >> 10) - map.rowX;
  if (map.rightHinge) column = map.W - column;
  *sx = column;
  *sy = (((hinged * map.C) >> 10) + map.rowY) >> 1;
  return *sy >= 0 && *sy < map.H && column >= 0 && column < map.W;
}

// One of the four bounds of column x's source: 0 <= sx, sx < W, 0 <= sy, sy < H.
bool falldownWithin(const FalldownLineMap& map, int32_t x, int32_t bound) {
  int32_t sx, sy;
  falldownSource(map, x, &sx, &sy);
  switch (bound) {
    case 0:
      return sx >= 0;
    case 1:
      return sx < map.W;
    case 2:
      return sy >= 0;
    default:
      return sy < map.H;
  }
}

// Narrows the columns [*begin, *end) to those meeting one bound. Source
// column and line are each a rounded-down linear function of x, so they move
// one way only (while hinged*S and hinged*C fit in 32 bits: widths below
// 2^20): the bound holds for a prefix or a suffix of the line, and its
// switching column is found by halving.
void falldownNarrow(const FalldownLineMap& map, int32_t bound, int32_t* begin, int32_t* end) {
  const bool first = falldownWithin(map, 0, bound);
  if (first == falldownWithin(map, map.W - 1, bound)) {
    if (!first) *end = *begin;
    return;
  }
  int32_t lo = 0, hi = map.W - 1;  // holds(lo) == first, holds(hi) != first
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (falldownWithin(map, mid, bound) == first) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  if (first) {
    if (*end > hi) *end = hi;
  } else if (*begin < hi) {
    *begin = hi;
  }
  if (*end < *begin) *end = *begin;
}

// Where one output line's pixels go and come from.
struct FalldownLinePlace {
  const uint8_t* src;
  uint8_t* dst;
  int32_t srcChroma, dstChroma, srcOrigin, srcWidth, rowStart;
};

// Every column checked on its own: for lines so wide that hinged*S can wrap.
void falldownLinePixelwise(const FalldownLineMap& map, const FalldownLinePlace& at) {
  int32_t sx, sy;
  for (int32_t x = 0; x < map.W; ++x) {
    if (!falldownSource(map, x, &sx, &sy)) continue;
    yuv8CopyPixelInPlanes(at.src, at.srcChroma, at.srcOrigin + sy * at.srcWidth + sx, at.dst,
                          at.dstChroma, at.rowStart + x);
  }
}

// One output line: columns left to right, so where both pixels of a chroma
// pair are covered the right one's source chroma wins. The covered columns
// are one run (see falldownNarrow), copied with each pair written once: from
// its odd pixel, or from the run's last pixel when that is even.
void falldownLine(const ImageView* input0, const ImageView* out, const ImageArea* area,
                  const FalldownMotion& m, int32_t y, bool rightHinge) {
  const int32_t W = area->width;
  // Field lines count twice: the picture turns as a rigid shape in frame geometry.
  FalldownLineMap map = {m.S, m.C, (2 * y * m.C) >> 10, (2 * y * m.S) >> 10, W, 0, rightHinge};
  map.H = area->height;
  FalldownLinePlace at = {input0->data, out->data, 0, 0, 0, input0->width, 0};
  at.srcChroma = input0->width * input0->height;
  at.dstChroma = out->width * out->height;
  at.srcOrigin = area->top * input0->width + area->left;
  at.rowStart = (area->top + y + m.yOff) * out->width + area->left;
  if (W >= (1 << 20)) {
    falldownLinePixelwise(map, at);
    return;
  }
  int32_t runStart = 0, runEnd = W;
  for (int32_t bound = 0; bound < 4; ++bound) falldownNarrow(map, bound, &runStart, &runEnd);
  int32_t sx, sy, si = 0, di = at.rowStart + runStart;
  for (int32_t x = runStart; x < runEnd; ++x, ++di) {
    falldownSource(map, x, &sx, &sy);
    si = at.srcOrigin + sy * at.srcWidth + sx;
    at.dst[di] = at.src[si];
    if (di & 1) yuv8CopyPairInPlanes(at.src, at.srcChroma, si, at.dst, at.dstChroma, di);
  }
  if (runEnd > runStart && !((di - 1) & 1)) {
    yuv8CopyPairInPlanes(at.src, at.srcChroma, si, at.dst, at.dstChroma, di - 1);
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
    yOff = effectTruncate(height - cos((v * falldownPi) * 0.5) * height);
    theta = 0.4f;
  }
  // sin and cos in double, then rounded: C++'s float overloads would call sinf and cosf.
  const float sinTheta = static_cast<float>(sin(static_cast<double>(theta)));
  const float cosTheta = static_cast<float>(cos(static_cast<double>(theta)));
  motion->u = u;
  motion->q = q;
  motion->theta = theta;
  motion->S = effectTruncate(1024.0f * sinTheta);
  motion->C = effectTruncate(1024.0f * -cosTheta);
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
