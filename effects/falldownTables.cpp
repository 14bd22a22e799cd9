#include "effects/falldownTables.h"

#include <stdlib.h>

FalldownLineMap falldownLineMap(const FalldownMotion& m, const ImageArea* area, int32_t y,
                                bool rightHinge) {
  // Field lines count twice: the picture turns as a rigid shape in frame geometry.
  return {m.S,         m.C,          (2 * y * m.C) >> 10, (2 * y * m.S) >> 10,
          area->width, area->height, rightHinge};
}

bool falldownSource(const FalldownLineMap& map, int32_t x, int32_t* sx, int32_t* sy) {
  const int32_t hinged = map.rightHinge ? map.W - x : x;
  int32_t column = ((hinged * map.S) >> 10) - map.rowX;
  if (map.rightHinge) column = map.W - column;
  *sx = column;
  *sy = (((hinged * map.C) >> 10) + map.rowY) >> 1;
  return *sy >= 0 && *sy < map.H && column >= 0 && column < map.W;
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

namespace {

// floor(q) and ceil(q) for a quotient q of two integers, clamped to
// -2..limit + 2: beyond those only the side matters. The integers are below
// 2^40 and the divisor at most 1024, so q is whole (and exact in a double)
// or at least 1/1024 from a whole number, far beyond a double's rounding.
int32_t falldownFloorWithin(double q, int32_t limit) {
  if (q < -2.0) return -2;
  if (q > limit + 2.0) return limit + 2;
  const int32_t t = static_cast<int32_t>(q);  // toward zero
  return t > q ? t - 1 : t;
}

int32_t falldownCeilWithin(double q, int32_t limit) {
  if (q < -2.0) return -2;
  if (q > limit + 2.0) return limit + 2;
  const int32_t t = static_cast<int32_t>(q);
  return t < q ? t + 1 : t;
}

// Narrows the columns of *run to those where h * K + E >= T (atLeast) or
// h * K + E < T, h being the column x, or W - x when fromRight.
void falldownNarrowLinear(int32_t W, bool fromRight, int32_t K, double E, double T, bool atLeast,
                          FalldownRun* run) {
  int32_t least = -4, most = W + 4;  // h in least..most; these two hold everywhere
  if (K == 0) {
    if ((E >= T) != atLeast) most = least - 1;
  } else if (K > 0) {
    const int32_t m = falldownCeilWithin((T - E) / K, W);  // the least h with h * K + E >= T
    (atLeast ? least : most) = atLeast ? m : m - 1;
  } else {
    const int32_t m = falldownFloorWithin((T - E) / K, W);  // the most h with h * K + E >= T
    (atLeast ? most : least) = atLeast ? m : m + 1;
  }
  const int32_t from = fromRight ? W - most : least, to = fromRight ? W - least : most;
  if (run->start < from) run->start = from;
  if (run->end > to + 1) run->end = to + 1;
}

// The covered columns are one run: where the column and line tables' values
// lie in the area, from the linear functions they round down. A column
// value floor(h * S / 1024) is at least t where h * S >= 1024 * t; a line
// value floor((floor(h * C / 1024) + b) / 2) = floor((h * C + 1024 * b) /
// 2048) likewise.
FalldownRun falldownTableRun(const FalldownLineMap& map) {
  const int32_t W = map.W, rowTerm = map.rightHinge ? map.rowX : -map.rowX;
  const int32_t k = map.rowY >> 1, b = map.rowY & 1;
  const bool right = map.rightHinge;
  FalldownRun run = {0, W};
  // Columns lo..hi - 1, lo = -rowTerm and hi = W - rowTerm; on the right
  // the column is W - floor(h * S / 1024).
  const double lo = -rowTerm, hi = W - rowTerm;
  if (!right) {
    falldownNarrowLinear(W, false, map.S, 0.0, 1024.0 * lo, true, &run);
    falldownNarrowLinear(W, false, map.S, 0.0, 1024.0 * hi, false, &run);
  } else {
    falldownNarrowLinear(W, true, map.S, 0.0, 1024.0 * (W - lo + 1), false, &run);
    falldownNarrowLinear(W, true, map.S, 0.0, 1024.0 * (W - hi + 1), true, &run);
  }
  // Lines -k..H - k - 1.
  falldownNarrowLinear(W, right, map.C, 1024.0 * b, 2048.0 * -k, true, &run);
  falldownNarrowLinear(W, right, map.C, 1024.0 * b, 2048.0 * (map.H - k), false, &run);
  if (run.end < run.start) run.end = run.start;
  return run;
}

}  // namespace

FalldownRun falldownCoveredRun(const FalldownMotion& m, const ImageArea* area, int32_t dy,
                               bool rightHinge) {
  const int32_t y = dy - m.yOff;
  if (y < 0) return {0, 0};
  return falldownTableRun(falldownLineMap(m, area, y, rightHinge));
}

// One block: the lines, then the int32_t tables (FalldownLine's alignment
// is at least theirs), then the byte tables.
bool falldownAllocColumns(int32_t W, int32_t H, FalldownColumns* c) {
  const uint32_t lineBytes = static_cast<uint32_t>(H) * sizeof(FalldownLine);
  const uint32_t tableInts = 5u * static_cast<uint32_t>(W);
  void* block = malloc(lineBytes + tableInts * sizeof(int32_t) + 3u * static_cast<uint32_t>(W));
  if (!block) return false;
  int32_t* tables = reinterpret_cast<int32_t*>(static_cast<uint8_t*>(block) + lineBytes);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(tables + tableInts);
  *c = {static_cast<FalldownLine*>(block),
        tables,
        {tables + W, tables + 2 * W},
        {tables + 3 * W, tables + 4 * W},
        bytes,
        {bytes + W, bytes + 2 * W},
        {},
        0,
        0};
  return true;
}

void falldownFreeColumns(FalldownColumns* c) {
  free(c->pairs);
  free(c->groupBlock);
  free(c->lines);
}

void falldownPlanLines(const FalldownColumns& columns, const FalldownMotion& m,
                       const ImageView* input0, const ImageView* out, const ImageArea* area,
                       bool rightHinge) {
  for (int32_t dy = 0; dy < area->height; ++dy) {
    FalldownLine& line = columns.lines[dy];
    const FalldownLineMap map = falldownLineMap(m, area, dy - m.yOff, rightHinge);
    const FalldownLinePlace at = falldownLinePlace(input0, out, area, dy);
    line.parity = map.rowY & 1;
    line.offset = columns.offset[line.parity];
    line.base = at.srcOrigin + (map.rowY >> 1) * at.srcWidth + (rightHinge ? map.rowX : -map.rowX);
    line.rowStart = at.rowStart;
    line.sourceRow = area->top + (map.rowY >> 1);
  }
}

FalldownPlanes falldownPlanes(const ImageView* input0, const ImageView* out) {
  const int32_t srcPixels = input0->width * input0->height;
  return {input0->data,  input0->data + srcPixels,
          out->data,     out->data + out->width * out->height,
          input0->width, srcPixels};
}

int32_t falldownLinePhase(const FalldownLine& line) { return (16 - (line.rowStart & 15)) & 15; }

void falldownLineWholeGroups(const FalldownLine& line, int32_t* g0, int32_t* count) {
  const int32_t x0 = line.run.start, x1 = line.run.end;
  *g0 = x0 + ((16 - ((line.rowStart + x0) & 15)) & 15);
  *count = *g0 + 16 <= x1 ? (x1 - *g0) / 16 : 0;
}

const FalldownGroup* falldownLineGroups(const FalldownColumns& c, const FalldownLine& line,
                                        int32_t* g0, int32_t* count) {
  falldownLineWholeGroups(line, g0, count);
  const int32_t from = falldownLinePhase(line);
  const FalldownPhase& phase = c.phases[from];
  if (*count <= 0 || !phase.groups[line.parity]) return 0;
  return phase.groups[line.parity] + ((*g0 - from) / 16 - phase.firstGroup[line.parity]);
}

// A group's first line and column move one way only from one group to the
// next, so the outer groups bound them.
void falldownGroupsStarts(const FalldownPlanes& p, const FalldownLine& line,
                          const FalldownGroup& first, const FalldownGroup& last, int32_t lines,
                          int32_t* start, int32_t* lastStart) {
  const int32_t lineLo = first.firstLine < last.firstLine ? first.firstLine : last.firstLine;
  const int32_t lineHi = first.firstLine < last.firstLine ? last.firstLine : first.firstLine;
  const int32_t columnLo =
      first.firstColumn < last.firstColumn ? first.firstColumn : last.firstColumn;
  const int32_t columnHi =
      first.firstColumn < last.firstColumn ? last.firstColumn : first.firstColumn;
  *start = line.base + lineLo * p.srcWidth + columnLo;
  *lastStart = line.base + (lineHi + lines - 1) * p.srcWidth + columnHi;
}
