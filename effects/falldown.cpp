#include "effects/falldown.h"

#include <math.h>
#include <stdlib.h>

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

// Where one output line's pixels go and come from.
struct FalldownLinePlace {
  const uint8_t* src;
  uint8_t* dst;
  int32_t srcChroma, dstChroma, srcOrigin, srcWidth, rowStart;
};

FalldownLineMap falldownLineMap(const FalldownMotion& m, const ImageArea* area, int32_t y,
                                bool rightHinge) {
  // Field lines count twice: the picture turns as a rigid shape in frame geometry.
  return {m.S,         m.C,          (2 * y * m.C) >> 10, (2 * y * m.S) >> 10,
          area->width, area->height, rightHinge};
}

FalldownLinePlace falldownLinePlace(const ImageView* input0, const ImageView* out,
                                    const ImageArea* area, int32_t dy) {
  return {input0->data,
          out->data,
          input0->width * input0->height,
          out->width * out->height,
          area->top * input0->width + area->left,
          input0->width,
          (area->top + dy) * out->width + area->left};
}

// One output line, every column worked out and checked on its own, left to
// right, so where both pixels of a chroma pair are covered the right one's
// source chroma wins. For when the column tables cannot be had.
void falldownLinePixelwise(const FalldownLineMap& map, const FalldownLinePlace& at) {
  int32_t sx, sy;
  for (int32_t x = 0; x < map.W; ++x) {
    if (!falldownSource(map, x, &sx, &sy)) continue;
    yuv8CopyPixelInPlanes(at.src, at.srcChroma, at.srcOrigin + sy * at.srcWidth + sx, at.dst,
                          at.dstChroma, at.rowStart + x);
  }
}

// The column terms of every line's sources, made once per field. A line
// with row terms rowX and rowY = 2k + b reads column x from source column
// column[x] -+ rowX (- on the left hinge) of source line k + line[b][x], at
// k * srcWidth -+ rowX + offset[b][x] from the area's origin in input 0.
struct FalldownColumns {
  int32_t* column;
  int32_t* line[2];
  int32_t* offset[2];
};

// The tables for W columns in one block (to be freed through column), or
// false when there is no memory for them.
bool falldownMakeColumns(const FalldownMotion& m, int32_t W, int32_t srcWidth, bool rightHinge,
                         FalldownColumns* c) {
  int32_t* block = static_cast<int32_t*>(malloc(5u * static_cast<uint32_t>(W) * sizeof(int32_t)));
  if (!block) return false;
  *c = {block, {block + W, block + 2 * W}, {block + 3 * W, block + 4 * W}};
  for (int32_t x = 0; x < W; ++x) {
    const int32_t hinged = rightHinge ? W - x : x;
    const int32_t columnTerm = (hinged * m.S) >> 10, lineTerm = (hinged * m.C) >> 10;
    c->column[x] = rightHinge ? W - columnTerm : columnTerm;
    for (int32_t b = 0; b < 2; ++b) {
      c->line[b][x] = (lineTerm + b) >> 1;
      c->offset[b][x] = srcWidth * c->line[b][x] + c->column[x];
    }
  }
  return true;
}

// Narrows the columns [*begin, *end) to those whose value v[x] lies in
// lo..hi - 1. The values are rounded-down linear functions of x, so they
// move one way only (while hinged*S and hinged*C fit in 32 bits: widths
// below 2^20), and each bound holds for a prefix or a suffix of the line:
// its switching column is found by halving.
void falldownNarrow(const int32_t* v, int32_t W, int32_t lo, int32_t hi, int32_t* begin,
                    int32_t* end) {
  for (int32_t upper = 0; upper < 2; ++upper) {
    auto holds = [&](int32_t x) { return upper ? v[x] < hi : v[x] >= lo; };
    const bool first = holds(0);
    if (first == holds(W - 1)) {
      if (!first) *end = *begin;
      continue;
    }
    int32_t a = 0, b = W - 1;  // holds(a) == first, holds(b) != first
    while (b - a > 1) {
      const int32_t mid = a + (b - a) / 2;
      // Without branches: the halving goes either way as often.
      const bool same = holds(mid) == first;
      a = same ? mid : a;
      b = same ? b : mid;
    }
    if (first) {
      if (*end > b) *end = b;
    } else if (*begin < b) {
      *begin = b;
    }
  }
  if (*end < *begin) *end = *begin;
}

// One output line from the tables. The covered columns are one run (see
// falldownNarrow); its luma first, then each of its destination pairs from
// the last pixel that a left-to-right copy writes into it: its odd pixel, or
// the run's last pixel when that is even.
void falldownTableLine(const FalldownColumns& c, const FalldownLineMap& map,
                       const FalldownLinePlace& at) {
  const int32_t rowTerm = map.rightHinge ? map.rowX : -map.rowX, k = map.rowY >> 1;
  const int32_t* line = c.line[map.rowY & 1];
  int32_t runStart = 0, runEnd = map.W;
  falldownNarrow(c.column, map.W, -rowTerm, map.W - rowTerm, &runStart, &runEnd);
  falldownNarrow(line, map.W, -k, map.H - k, &runStart, &runEnd);
  if (runEnd <= runStart) return;
  const int32_t* offset = c.offset[map.rowY & 1];
  const int32_t base = at.srcOrigin + k * at.srcWidth + rowTerm;
  uint8_t* dst = at.dst + at.rowStart;
  for (int32_t x = runStart; x < runEnd; ++x) dst[x] = at.src[base + offset[x]];
  const int32_t last = runEnd - 1;
  for (int32_t x = ((at.rowStart + runStart) & 1) ? runStart : runStart + 1; x <= last; x += 2) {
    yuv8CopyPairInPlanes(at.src, at.srcChroma, base + offset[x], at.dst, at.dstChroma,
                         at.rowStart + x);
  }
  if (!((at.rowStart + last) & 1)) {
    yuv8CopyPairInPlanes(at.src, at.srcChroma, base + offset[last], at.dst, at.dstChroma,
                         at.rowStart + last);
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
  const int32_t W = area->width, H = area->height;
  const bool rightHinge = side != 0;
  yuv8CopyArea(input1, out, area);
  FalldownMotion m;
  falldownMotion(first, N, n, H, &m);
  if (W <= 0) return 0;
  FalldownColumns columns;
  const bool tables =
      W < (1 << 20) && falldownMakeColumns(m, W, input0->width, rightHinge, &columns);
  // Lines pushed past the area's bottom by the drop are not drawn.
  for (int32_t y = 0; y + m.yOff < H; ++y) {
    const FalldownLineMap map = falldownLineMap(m, area, y, rightHinge);
    const FalldownLinePlace at = falldownLinePlace(input0, out, area, y + m.yOff);
    if (tables) {
      falldownTableLine(columns, map, at);
    } else {
      falldownLinePixelwise(map, at);
    }
  }
  if (tables) free(columns.column);
  return 0;
}
