#include "yuv8/yuv8Area.h"

#include <string.h>

#include "yuv8/yuv8MappedRow.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

int32_t extent(int32_t a, int32_t b) { return (b > a ? b - a : a - b) + 1; }
// Equal coordinates step -1, which does not matter for a one-pixel extent.
int32_t step(int32_t a, int32_t b) { return a < b ? 1 : -1; }
int32_t inRange(int32_t v, int32_t limit) { return v >= 0 && v < limit; }

// The row setup; 1 when the row was built, 0 when it was refused.
int32_t prepareRow(Yuv8StretchTables* t, const ImageView* src, const ImageView* dst, int32_t sx0,
                   int32_t sy, int32_t sx1, int32_t dx0, int32_t dy, int32_t dx1, bool plan) {
  const int32_t S = extent(sx0, sx1), D = extent(dx0, dx1);
  const int32_t ss = step(sx0, sx1), ds = step(dx0, dx1);
  // Every entry is 0 after a setup except those it fills: only the entries
  // the last setup filled (or all, when that count is not believable) need
  // clearing, as far as this setup does not fill them anyway.
  const int32_t filled =
      inRange(t->filledEntries, YUV8_STRETCH_COLUMNS + 1) ? t->filledEntries : YUV8_STRETCH_COLUMNS;
  t->lastSetupValid = 0;
  t->copiedCount = 0;
  t->rowPlan.count = 0;
  const bool refused =
      !inRange(sy, src->height) || !inRange(dy, dst->height) || D > YUV8_STRETCH_COLUMNS - 1;
  const int32_t kept = refused ? 0 : D;
  if (filled > kept) {
    const uint32_t bytes = static_cast<uint32_t>(filled - kept) * sizeof(int32_t);
    memset(t->yuv8StretchSrcIndex + kept, 0, bytes);
    memset(t->yuv8StretchDstIndex + kept, 0, bytes);
  }
  t->filledEntries = kept;
  if (refused) return 0;
  // Destination and source columns both move one way with k, so the copied
  // columns are one run. The source column is sx0 + k*S*ss/D (the quotient
  // truncated), stepped as quotient and remainder of k*S by D. The run is
  // counted in locals: stores into the tables could alias the record's.
  int32_t firstCopied = D, copied = 0;
  const int32_t dstRow = dy * dst->width, srcRow = sy * src->width;
  const int32_t wholeStep = S / D, restStep = S % D;
  int32_t quotient = 0, rest = 0;
  for (int32_t k = 0; k < D; ++k) {
    const int32_t dx = dx0 + k * ds;
    const int32_t sx = sx0 + ss * quotient;
    quotient += wholeStep;
    rest += restStep;
    if (rest >= D) {
      rest -= D;
      ++quotient;
    }
    if (inRange(dx, dst->width) && inRange(sx, src->width)) {
      t->yuv8StretchDstIndex[k] = dstRow + dx;
      t->yuv8StretchSrcIndex[k] = srcRow + sx;
      if (firstCopied == D) firstCopied = k;
      ++copied;
    } else {
      t->yuv8StretchDstIndex[k] = -1;
      t->yuv8StretchSrcIndex[k] = 0;
    }
  }
  t->firstCopied = firstCopied;
  t->copiedCount = copied;
  t->dstStep = ds;
  t->columns = D;
  t->lastSrcRow = sy;
  t->lastDstRow = dy;
  t->lastSetupValid = 1;
  if (plan && t->copiedCount > 0) {
    const int32_t k0 = t->firstCopied;
    yuv8PlanMappedRow(&t->rowPlan, t->yuv8StretchSrcIndex + k0, 0, t->yuv8StretchDstIndex[k0], ds,
                      t->copiedCount);
  }
  return 1;
}

// Each destination column of the rectangle reads the source column as far
// along, left to right: between two pictures every row is a shifted run.
bool unscaled(const CornerRect* s, const CornerRect* d) {
  return extent(s->x0, s->x1) == extent(d->x0, d->x1) && s->x0 <= s->x1 && d->x0 <= d->x1;
}

// Whether the rectangle's rows between two pictures copy as shifted runs.
bool asRuns(const ImageView* src, const CornerRect* s, const ImageView* dst, const CornerRect* d) {
  return src->data != dst->data && unscaled(s, d);
}

// Shifts of planned rows gathered to be replayed together.
struct PlannedRows {
  enum { kRows = 16 };
  int32_t src[kRows], dst[kRows];
  int32_t count;
};

void replayPlannedRows(const Yuv8StretchTables* t, const ImageView* src, const ImageView* dst,
                       PlannedRows* rows) {
  yuv8CopyPlannedRows(&t->rowPlan, src->data, src->width * src->height, rows->src, dst->data,
                      dst->width * dst->height, rows->dst, rows->count);
  rows->count = 0;
}

// Rows of a rectangle whose start columns and first row were accepted.
// Row j reads source row offset j*R*sv/Q (the quotient truncated), stepped
// as quotient and remainder of j*R by Q. Between two pictures each row
// inside both is a shifted run (with rowsAsRuns, as decided for the prepared
// row) or replays the planned row, several rows at a time;
// yuv8StretchRow does the rest.
void stretchRows(const Yuv8StretchTables* t, const ImageView* src, const CornerRect* s,
                 const ImageView* dst, const CornerRect* d, bool rowsAsRuns) {
  const int32_t R = extent(s->y0, s->y1), Q = extent(d->y0, d->y1);
  const int32_t sv = step(s->y0, s->y1), dv = step(d->y0, d->y1);
  const bool apart =
      src->data != dst->data && extent(d->x0, d->x1) == t->columns && t->lastSetupValid;
  const bool runs = apart && rowsAsRuns && t->copiedCount > 0;
  const bool planned = apart && t->rowPlan.count > 0;
  const int32_t k0 = t->firstCopied;
  const int32_t wholeStep = R / Q, restStep = R % Q;
  int32_t quotient = 0, rest = 0;
  PlannedRows rows;
  rows.count = 0;
  for (int32_t j = 0; j < Q; ++j) {
    const int32_t srcRowOffset = sv * quotient, dstRowOffset = j * dv;
    quotient += wholeStep;
    rest += restStep;
    if (rest >= Q) {
      rest -= Q;
      ++quotient;
    }
    if (!runs && !planned) {
      yuv8StretchRow(t, src, dst, s->x0, srcRowOffset, s->x1, d->x0, dstRowOffset, d->x1);
    } else if (!inRange(t->lastSrcRow + srcRowOffset, src->height) ||
               !inRange(t->lastDstRow + dstRowOffset, dst->height)) {
      continue;
    } else if (runs) {
      yuv8CopyPixelRun(src, t->yuv8StretchSrcIndex[k0] + srcRowOffset * src->width, dst,
                       t->yuv8StretchDstIndex[k0] + dstRowOffset * dst->width, t->copiedCount);
    } else {
      rows.src[rows.count] = srcRowOffset * src->width;
      rows.dst[rows.count++] = dstRowOffset * dst->width;
      if (rows.count == PlannedRows::kRows) replayPlannedRows(t, src, dst, &rows);
    }
  }
  if (rows.count) replayPlannedRows(t, src, dst, &rows);
}

void translate(CornerRect* r, const ImageArea* area) {
  r->x0 += area->left;
  r->x1 += area->left;
  r->y0 += area->top;
  r->y1 += area->top;
}

// The area variants hold only the start columns to the area's columns.
int32_t startsInArea(const ImageView* src, const CornerRect* s, const ImageView* dst,
                     const CornerRect* d, const ImageArea* area) {
  return s->x0 >= area->left && s->x0 < src->width - area->rightMargin && d->x0 >= area->left &&
         d->x0 < dst->width - area->rightMargin;
}

void stretchTranslated(Yuv8StretchTables* t, const ImageView* src, const CornerRect* s,
                       const ImageView* dst, const CornerRect* d, const ImageArea* area) {
  if (!startsInArea(src, s, dst, d, area)) return;
  const bool runs = asRuns(src, s, dst, d);
  if (!prepareRow(t, src, dst, s->x0, s->y0, s->x1, d->x0, d->y0, d->x1, !runs)) return;
  stretchRows(t, src, s, dst, d, runs);
}

// The steps k in [0, count) for which inside(k) holds, when they form one
// run (the coordinates tested move one way with k): its ends, or false.
template <class Inside>
bool insideRun(int32_t count, Inside inside, int32_t* first, int32_t* last) {
  int32_t k0 = 0, k1 = count - 1;
  while (k0 <= k1 && !inside(k0)) ++k0;
  while (k1 >= k0 && !inside(k1)) --k1;
  *first = k0;
  *last = k1;
  return k0 <= k1;
}

int32_t lesser(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t greater(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace

void yuv8StretchPrepare(Yuv8StretchTables* tables, const ImageView* src, const ImageView* dst,
                        int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy,
                        int32_t dx1) {
  prepareRow(tables, src, dst, sx0, sy, sx1, dx0, dy, dx1, /*plan=*/true);
}

void yuv8StretchRow(const Yuv8StretchTables* tables, const ImageView* src, const ImageView* dst,
                    int32_t sx0, int32_t srcRowOffset, int32_t sx1, int32_t dx0,
                    int32_t dstRowOffset, int32_t dx1) {
  (void)sx0;
  (void)sx1;
  const Yuv8StretchTables* t = tables;
  if (!t->lastSetupValid || !inRange(t->lastSrcRow + srcRowOffset, src->height) ||
      !inRange(t->lastDstRow + dstRowOffset, dst->height)) {
    return;
  }
  // The tables end at 4095 columns, whatever the caller passes.
  int32_t D = extent(dx0, dx1);
  if (D > YUV8_STRETCH_COLUMNS - 1) D = YUV8_STRETCH_COLUMNS - 1;
  const int32_t srcShift = srcRowOffset * src->width, dstShift = dstRowOffset * dst->width;
  const int32_t sPlane = src->width * src->height, dPlane = dst->width * dst->height;
  // Between two pictures the run needs no per-pixel order: luma, then each
  // pair once. Within one picture a pixel may be read after it was written,
  // so the pixels go one at a time.
  if (src->data != dst->data && D == t->columns && t->rowPlan.count > 0) {
    yuv8CopyPlannedRow(&t->rowPlan, src->data, sPlane, srcShift, dst->data, dPlane, dstShift);
    return;
  }
  for (int32_t k = 0; k < D; ++k) {
    if (t->yuv8StretchDstIndex[k] < 0) continue;
    yuv8CopyPixelInPlanes(src->data, sPlane, t->yuv8StretchSrcIndex[k] + srcShift, dst->data,
                          dPlane, t->yuv8StretchDstIndex[k] + dstShift);
  }
}

int32_t yuv8StretchRect(Yuv8StretchTables* tables, const ImageView* src, const CornerRect* s,
                        const ImageView* dst, const CornerRect* d) {
  if (!inRange(s->x0, src->width) || !inRange(d->x0, dst->width)) return 0;
  const bool runs = asRuns(src, s, dst, d);
  if (!prepareRow(tables, src, dst, s->x0, s->y0, s->x1, d->x0, d->y0, d->x1, !runs)) return 0;
  stretchRows(tables, src, s, dst, d, runs);
  return 0;
}

int32_t yuv8StretchRectInArea(Yuv8StretchTables* tables, const ImageView* src, const CornerRect* s,
                              const ImageView* dst, const CornerRect* d, const ImageArea* area) {
  CornerRect ts = *s, td = *d;
  translate(&ts, area);
  translate(&td, area);
  stretchTranslated(tables, src, &ts, dst, &td, area);
  return 0;
}

int32_t yuv8StretchRectInAreaInPlace(Yuv8StretchTables* tables, const ImageView* src, CornerRect* s,
                                     const ImageView* dst, CornerRect* d, const ImageArea* area) {
  translate(s, area);
  translate(d, area);
  stretchTranslated(tables, src, s, dst, d, area);
  return 0;
}

int32_t yuv8StretchRectInAreaCover(const ImageView* src, const CornerRect* s, const ImageView* dst,
                                   const CornerRect* d, const ImageArea* area,
                                   CornerRect* covered) {
  CornerRect ts = *s, td = *d;
  translate(&ts, area);
  translate(&td, area);
  const int32_t S = extent(ts.x0, ts.x1), D = extent(td.x0, td.x1);
  const int32_t R = extent(ts.y0, ts.y1), Q = extent(td.y0, td.y1);
  const int32_t ss = step(ts.x0, ts.x1), ds = step(td.x0, td.x1);
  const int32_t sv = step(ts.y0, ts.y1), dv = step(td.y0, td.y1);
  if (!startsInArea(src, &ts, dst, &td, area) || !inRange(ts.y0, src->height) ||
      !inRange(td.y0, dst->height) || D > YUV8_STRETCH_COLUMNS - 1) {
    return 0;
  }
  // The columns of the row setup and the rows of the rectangle that copy.
  int32_t k0, k1, j0, j1;
  const bool columns = insideRun(
      D,
      [&](int32_t k) {
        return inRange(td.x0 + k * ds, dst->width) && inRange(ts.x0 + k * S * ss / D, src->width);
      },
      &k0, &k1);
  const bool rows = insideRun(
      Q,
      [&](int32_t j) {
        return inRange(td.y0 + j * dv, dst->height) && inRange(ts.y0 + j * R * sv / Q, src->height);
      },
      &j0, &j1);
  if (!columns || !rows) return 0;
  covered->x0 = lesser(td.x0 + k0 * ds, td.x0 + k1 * ds);
  covered->x1 = greater(td.x0 + k0 * ds, td.x0 + k1 * ds);
  covered->y0 = lesser(td.y0 + j0 * dv, td.y0 + j1 * dv);
  covered->y1 = greater(td.y0 + j0 * dv, td.y0 + j1 * dv);
  return 1;
}
