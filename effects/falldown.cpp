// Fall-down's render: input 1 where input 0 does not cover the area, then
// input 0's pixels line by line through the kernels of the level in force
// (effects/falldownKernels.h), or pixel by pixel without memory for the
// tables.
#include "effects/falldown.h"

#include <math.h>

#include "effects/effectMath.h"
#include "effects/falldownKernels.h"
#include "effects/falldownTables.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

const double falldownPi = 3.14159265358979323846;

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

// Pixels [i0, i1) of the work picture from input 1, luma and every pair
// they touch, as the area copy would; input 1 and the work picture have one
// width.
void falldownInput1Span(const ImageView* input1, const ImageView* out, int32_t i0, int32_t i1) {
  yuv8CopyPixelRun(input1, i0, out, i0, i1 - i0);
}

// Columns [x0, x1) of area line dy from input 1.
void falldownInput1Columns(const ImageView* input1, const ImageView* out, const ImageArea* area,
                           int32_t dy, int32_t x0, int32_t x1) {
  const int32_t o = (area->top + dy) * input1->width + area->left;
  falldownInput1Span(input1, out, o + x0, o + x1);
}

// Area line dy from input 1 where input 0 does not cover it.
void falldownInput1Around(const ImageView* input1, const ImageView* out, const ImageArea* area,
                          int32_t dy, const FalldownRun& run) {
  if (run.end <= run.start) {
    falldownInput1Columns(input1, out, area, dy, 0, area->width);
    return;
  }
  falldownInput1Columns(input1, out, area, dy, 0, run.start);
  falldownInput1Columns(input1, out, area, dy, run.end, area->width);
}

// Input 1 from pixel `from` to the run of the first area line from dy on
// that input 0 covers, or to the area's end; that line, or H. For areas as
// wide as the picture, whose lines follow each other.
int32_t falldownInput1ToNextRun(const ImageView* input1, const ImageView* out,
                                const ImageArea* area, const FalldownLine* lines, int32_t from,
                                int32_t dy) {
  const int32_t H = area->height;
  while (dy < H && lines[dy].run.end <= lines[dy].run.start) ++dy;
  const int32_t to =
      dy < H ? lines[dy].rowStart + lines[dy].run.start : (area->top + H) * out->width + area->left;
  falldownInput1Span(input1, out, from, to);
  return dy;
}

// The render with the tables for areas as wide as the picture: input 1
// from the end of one run to the start of the next, then the run. Input 1
// between runs is written before the runs that may share its end pairs,
// and no earlier run shares a pair with it.
void falldownRenderSpans(FalldownDrawRun* drawRun, const FalldownPlanes& planes,
                         const FalldownColumns& columns, const ImageView* input1,
                         const ImageView* out, const ImageArea* area) {
  const FalldownLine* lines = columns.lines;
  int32_t dy = falldownInput1ToNextRun(input1, out, area, lines, lines[0].rowStart, 0);
  while (dy < area->height) {
    const FalldownLine& line = lines[dy];
    const int32_t next =
        falldownInput1ToNextRun(input1, out, area, lines, line.rowStart + line.run.end, dy + 1);
    drawRun(planes, columns, line);
    dy = next;
  }
}

// The render with the tables, line by line: input 1 around input 0's run,
// then the run. Each pixel ends as when the whole area takes input 1 first:
// a line's input 1 part is written before input 0's run of the line above,
// whose last pair the line may share (odd widths), and after the runs of
// the lines above that, which share no pair with it.
void falldownDrawLines(FalldownDrawRun* drawRun, const FalldownPlanes& planes,
                       const FalldownColumns& columns, const ImageView* input1,
                       const ImageView* out, const ImageArea* area) {
  const int32_t H = area->height;
  const FalldownLine* lines = columns.lines;
  if (out->width == area->width) {
    falldownRenderSpans(drawRun, planes, columns, input1, out, area);
    return;
  }
  falldownInput1Around(input1, out, area, 0, lines[0].run);
  for (int32_t dy = 0; dy < H; ++dy) {
    if (dy + 1 < H) falldownInput1Around(input1, out, area, dy + 1, lines[dy + 1].run);
    drawRun(planes, columns, lines[dy]);
  }
}

// The render with the tables: the column tables and every line's run and
// source, what the line kernel stages for the field, then every line drawn.
void falldownRenderTables(const FalldownKernels& kernels, FalldownColumns* columns,
                          const FalldownMotion& m, const ImageView* input1, const ImageView* input0,
                          const ImageView* out, const ImageArea* area, bool rightHinge) {
  kernels.fillColumns(m, area->width, input0->width, rightHinge, 0, *columns);
  kernels.findRuns(m, area, rightHinge, columns->lines);
  falldownPlanLines(*columns, m, input0, out, area, rightHinge);
  const FalldownPlanes planes = falldownPlanes(input0, out);
  kernels.stage(columns, planes, area->height);
  falldownDrawLines(kernels.drawRun, planes, *columns, input1, out, area);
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
  FalldownMotion m;
  falldownMotion(first, N, n, H, &m);
  FalldownColumns columns;
  // Line by line needs input 1 and the work picture to share their indexes.
  if (W > 0 && H > 0 && W < (1 << 20) && input1->width == out->width &&
      falldownAllocColumns(W, H, &columns)) {
    falldownRenderTables(falldownKernelsInForce(), &columns, m, input1, input0, out, area,
                         rightHinge);
    falldownFreeColumns(&columns);
    return 0;
  }
  yuv8CopyArea(input1, out, area);
  // Lines pushed past the area's bottom by the drop are not drawn.
  for (int32_t y = 0; y + m.yOff < H; ++y) {
    falldownLinePixelwise(falldownLineMap(m, area, y, rightHinge),
                          falldownLinePlace(input0, out, area, y + m.yOff));
  }
  return 0;
}
