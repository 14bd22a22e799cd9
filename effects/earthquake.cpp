#include "effects/earthquake.h"

#include <stdlib.h>

#include "effects/effectMath.h"
#include "yuv8/yuv8MappedRow.h"
#include "yuv8/yuv8colors.h"
#include "yuv8/yuv8fastcopyline.h"
#include "yuv8/yuv8filldim.h"

namespace {

int32_t extent(int32_t a, int32_t b) { return (b > a ? b - a : a - b) + 1; }
int32_t step(int32_t a, int32_t b) { return a < b ? 1 : -1; }

// The steps i in [0, count) for which start + i*dir (dir +-1) lies in
// [0, limit), as [*begin, *end). Only those steps can land in the area, so
// the loops skip the rest without visiting them, however far a rectangle
// reaches beyond the area.
void visibleSteps(int32_t start, int32_t dir, int32_t count, int32_t limit, int32_t* begin,
                  int32_t* end) {
  int64_t lo = dir > 0 ? -static_cast<int64_t>(start) : static_cast<int64_t>(start) - limit + 1;
  int64_t hi = dir > 0 ? static_cast<int64_t>(limit) - start : static_cast<int64_t>(start) + 1;
  if (lo < 0) lo = 0;
  if (hi > count) hi = count;
  *begin = static_cast<int32_t>(lo);
  *end = static_cast<int32_t>(hi > lo ? hi : lo);
}

// How the destination columns dx0..dx1 of a line take source columns
// sx0..sx1: only steps [begin, end) land in the area. source, when not null,
// holds each visible step's source column (or -1 outside the area); plan,
// when not null, the copy of those columns planned for a line of picture
// row 0 of both pictures. runs: the line is copied as a shifted run (see
// unscaledAsRuns), needing neither.
struct ColumnMap {
  int32_t sx0, srcW, sStep, dx0, dStep, dstW, begin, end;
  bool runs;
  int32_t* source;
  Yuv8MappedRowPlan* plan;
};

// The source column of step i, or -1 when it lies outside the area's columns.
int32_t sourceColumn(const ColumnMap& map, int32_t i, int32_t columns) {
  const int32_t sc = map.sx0 + i * map.srcW * map.sStep / map.dstW;
  return sc < 0 || sc >= columns ? -1 : sc;
}

// The first destination index of a line of picture row 0.
int32_t firstDestination(const ColumnMap& map, const ImageArea* area) {
  return area->left + map.dx0 + map.begin * map.dStep;
}

// Without memory for the plan the table is copied line by line, without
// memory for the table the columns are worked out per pixel, alike.
void planColumns(ColumnMap* map, const ImageArea* area) {
  map->plan = static_cast<Yuv8MappedRowPlan*>(malloc(sizeof(Yuv8MappedRowPlan)));
  if (!map->plan) return;
  if (!yuv8PlanMappedRow(map->plan, map->source, area->left, firstDestination(*map, area),
                         map->dStep, map->end - map->begin)) {
    free(map->plan);
    map->plan = 0;
  }
}

// Each step reads the source column as far along as it writes: the line is
// a shifted run, copied as one.
bool unscaledAsRuns(const ColumnMap& map) {
  return map.srcW == map.dstW && map.sStep >= 0 && map.dStep >= 0;
}

void mapColumns(int32_t sx0, int32_t sx1, int32_t dx0, int32_t dx1, const ImageArea* area,
                ColumnMap* map, int32_t tabulate) {
  const int32_t columns = area->right - area->left;
  map->sx0 = sx0;
  map->srcW = extent(sx0, sx1);
  map->sStep = step(sx0, sx1);
  map->dx0 = dx0;
  map->dStep = step(dx0, dx1);
  map->dstW = extent(dx0, dx1);
  visibleSteps(dx0, map->dStep, map->dstW, columns, &map->begin, &map->end);
  map->runs = unscaledAsRuns(*map);
  map->source = 0;
  map->plan = 0;
  const int32_t count = map->end - map->begin;
  if (!tabulate || count <= 0 || map->runs) return;
  map->source = static_cast<int32_t*>(malloc(static_cast<uint32_t>(count) * sizeof(int32_t)));
  if (!map->source) return;
  // sourceColumn without a division per column: i*srcW = quotient*dstW + rest.
  const int32_t wholeStep = map->srcW / map->dstW, restStep = map->srcW % map->dstW;
  const int32_t first = map->begin * map->srcW;
  int32_t quotient = first / map->dstW, rest = first % map->dstW;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t sc = map->sx0 + map->sStep * quotient;
    map->source[i] = sc < 0 || sc >= columns ? -1 : sc;
    quotient += wholeStep;
    rest += restStep;
    if (rest >= map->dstW) {
      rest -= map->dstW;
      ++quotient;
    }
  }
  planColumns(map, area);
}

// Source line sy onto destination line dy (area coordinates), columns as mapped.
void copyMappedLine(const ImageView* src, const ImageView* dst, const ImageArea* area,
                    const ColumnMap& map, int32_t sy, int32_t dy) {
  const int32_t rows = area->bottom - area->top, columns = area->right - area->left;
  if (sy < 0 || sy >= rows || dy < 0 || dy >= rows) return;
  const int32_t srcRow = (area->top + sy) * src->width + area->left;
  const int32_t sPlane = src->width * src->height, dPlane = dst->width * dst->height;
  const int32_t dstRow = (area->top + dy) * dst->width;
  int32_t di = dstRow + firstDestination(map, area);
  if (map.runs && src->data != dst->data) {
    // The steps whose source lies in the area.
    const int32_t i0 = map.begin > -map.sx0 ? map.begin : -map.sx0;
    const int32_t i1 = map.end < columns - map.sx0 ? map.end : columns - map.sx0;
    yuv8CopyPixelRun(src, srcRow + map.sx0 + i0, dst, di + i0 - map.begin, i1 - i0);
    return;
  }
  if (map.plan && src->data != dst->data) {
    yuv8CopyPlannedRow(map.plan, src->data, sPlane, srcRow - area->left, dst->data, dPlane, dstRow);
    return;
  }
  if (map.source && src->data != dst->data) {
    yuv8CopyMappedRow(src->data, sPlane, srcRow, map.source, dst->data, dPlane, di, map.dStep,
                      map.end - map.begin);
    return;
  }
  for (int32_t i = map.begin; i < map.end; ++i, di += map.dStep) {
    const int32_t sc = sourceColumn(map, i, columns);
    if (sc >= 0) yuv8CopyPixelInPlanes(src->data, sPlane, srcRow + sc, dst->data, dPlane, di);
  }
}

// Area rows and columns (area coordinates, inclusive) of which a stretch
// writes every pixel; none when x1 < x0 or y1 < y0.
struct Covered {
  int32_t x0, y0, x1, y1;
};

// The steps [i0, i1] (of the visible ones) whose source lies in the area are
// one run, the source moving one way with the step: its destinations d0 +
// i * dStep span [*first, *last], or nothing (*last < *first).
void destinationSpan(int32_t d0, int32_t dStep, int32_t i0, int32_t i1, int32_t* first,
                     int32_t* last) {
  const int32_t a = d0 + i0 * dStep, b = d0 + i1 * dStep;
  *first = i0 <= i1 ? (a < b ? a : b) : 0;
  *last = i0 <= i1 ? (a < b ? b : a) : -1;
}

void coveredColumns(const ColumnMap& map, const ImageArea* area, Covered* c) {
  const int32_t columns = area->right - area->left;
  int32_t i0 = map.begin, i1 = map.end - 1;
  while (i0 <= i1 && sourceColumn(map, i0, columns) < 0) ++i0;
  while (i1 >= i0 && sourceColumn(map, i1, columns) < 0) --i1;
  destinationSpan(map.dx0, map.dStep, i0, i1, &c->x0, &c->x1);
}

// Lines [begin, end) of a rectangle whose source line is
// s->y0 + (i * srcH * sStep) / dstH.
void coveredRows(const CornerRect* s, const CornerRect* d, const ImageArea* area, int32_t begin,
                 int32_t end, Covered* c) {
  const int32_t srcH = extent(s->y0, s->y1), dstH = extent(d->y0, d->y1);
  const int32_t sStep = step(s->y0, s->y1), rows = area->bottom - area->top;
  auto inside = [&](int32_t i) {
    const int32_t sy = s->y0 + i * srcH * sStep / dstH;
    return sy >= 0 && sy < rows;
  };
  int32_t i0 = begin, i1 = end - 1;
  while (i0 <= i1 && !inside(i0)) ++i0;
  while (i1 >= i0 && !inside(i1)) --i1;
  destinationSpan(d->y0, step(d->y0, d->y1), i0, i1, &c->y0, &c->y1);
}

// The area black around the covered rectangle. Filling first and drawing
// the rectangle over it would leave the same bytes: a chroma pair shared
// with a covered pixel is written by the stretch after the fill either way.
void fillAround(const ImageView* out, const ImageArea* area, const Covered& c) {
  const CornerRect covered = {area->left + c.x0, area->top + c.y0, area->left + c.x1,
                              area->top + c.y1};
  const bool any = c.x0 <= c.x1 && c.y0 <= c.y1;
  yuv8FillAreaAround(out, area, &covered, any ? 1 : 0, &yuv8Black);
}

// Swell and die-away factor: 1 outside the ramps, held to 0..1 so a field
// index outside 0..N (or N = first) cannot blow the offsets up. No ramp at
// all when k is 0.
float rampFactor(float t, float k) {
  if (!(k > 0.0f)) return 1.0f;
  float a = 1.0f;
  if (t < k) {
    a = static_cast<float>((1.0 / k) * t);
  } else if (t > 1.0 - k) {
    const float d = static_cast<float>(t - (1.0 - k));
    a = static_cast<float>(1.0 - (1.0 / k) * d);
  }
  if (a > 1.0f) return 1.0f;
  return a >= 0.0f ? a : 0.0f;
}

int32_t drawShake(EffectRandom* random) { return (effectRand(random) & 15) - 8; }

// The stretch of earthquakeStretchRect; with blackAround, on a black area
// (the black filled only where the stretch does not draw).
void stretchRect(const ImageView* src, const CornerRect* s, const ImageView* dst,
                 const CornerRect* d, const ImageArea* area, bool blackAround) {
  const int32_t srcH = extent(s->y0, s->y1), dstH = extent(d->y0, d->y1);
  const int32_t sStep = step(s->y0, s->y1), dStep = step(d->y0, d->y1);
  int32_t begin, end;
  visibleSteps(d->y0, dStep, dstH, area->bottom - area->top, &begin, &end);
  ColumnMap map;
  mapColumns(s->x0, s->x1, d->x0, d->x1, area, &map, /*tabulate=*/begin < end);
  if (blackAround) {
    Covered covered;
    coveredColumns(map, area, &covered);
    coveredRows(s, d, area, begin, end, &covered);
    fillAround(dst, area, covered);
  }
  // Every line maps its columns alike: the divisions were done once above.
  for (int32_t i = begin; i < end; ++i) {
    copyMappedLine(src, dst, area, map, s->y0 + i * srcH * sStep / dstH, d->y0 + i * dStep);
  }
  free(map.plan);
  free(map.source);
}

}  // namespace

int32_t earthquakeRender(EffectRandom* random, int32_t first, int32_t N, int32_t n,
                         const ImageView* input0, const ImageView* out, const ImageArea* area,
                         int32_t shakeX, int32_t shakeY, int32_t shakeZoom, int32_t rampPercent) {
  const float t = static_cast<float>(n) / static_cast<float>(N - first);
  const float k = static_cast<float>(rampPercent * 0.005);
  // Drawing a picture onto itself reads what the fill left.
  const bool apart = input0->data != out->data;
  if (!apart) yuv8FillAreaBlack(out, area);
  // Three draws in every field, in this order, whatever the parameters.
  int32_t r1 = drawShake(random);
  int32_t r2 = drawShake(random);
  int32_t r3 = drawShake(random);
  const float a = rampFactor(t, k);
  if (a != 1.0f) {
    r1 = effectTruncate(r1 * static_cast<double>(a));
    r2 = effectTruncate(r2 * static_cast<double>(a));
    r3 = effectTruncate(r3 * static_cast<double>(a));
  }
  const int32_t ox = r1 * shakeX / 15, oy = r2 * shakeY / 15, oz = r3 * shakeZoom / 15;
  const int32_t W = area->width, H = area->height;
  const CornerRect src = {0, 0, W, H};
  const CornerRect dst = {ox - oz, oy - oz, W + ox + oz, H + oy + oz};
  stretchRect(input0, &src, out, &dst, area, /*blackAround=*/apart);
  return 0;
}

int32_t earthquakeStretchRect(const ImageView* src, const CornerRect* s, const ImageView* dst,
                              const CornerRect* d, const ImageArea* area) {
  stretchRect(src, s, dst, d, area, /*blackAround=*/false);
  return 0;
}

void earthquakeStretchLine(const ImageView* src, const ImageView* dst, const ImageArea* area,
                           int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy,
                           int32_t dx1) {
  ColumnMap map;
  mapColumns(sx0, sx1, dx0, dx1, area, &map, /*tabulate=*/0);
  copyMappedLine(src, dst, area, map, sy, dy);
}
