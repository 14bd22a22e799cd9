#include "effects/falldown.h"

#include <math.h>
#include <stdlib.h>

#include "yuv8/yuv8Cpu.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>

#define VX_FALLDOWN_AVX2 __attribute__((target("avx2")))
#endif

#include "effects/effectMath.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

const double falldownPi = 3.14159265358979323846;

// The kernel level above the byte copies: AVX2 windows for whole groups
// of 16 work pixels with byte copies for the rest of a run.
const int32_t falldownLevelWindows = 1;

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

// The columns [start, end) of one line that input 0 covers.
struct FalldownRun {
  int32_t start, end;
};

// One output line of input 0: its covered run, the table of source offsets
// and the base they are added to, the work picture's index of its column 0,
// the source line of its table line 0 in input 0 (base less that line's
// start is then its column shift), and whether its last pixel's chroma
// pair is its own to write for a kernel that writes each pair once (see
// falldownLinePairOwner).
struct FalldownLine {
  FalldownRun run;
  const int32_t* offset;
  int32_t base, rowStart, parity, sourceRow;
  bool lastPairOwned;
};

// The column terms of every line's sources, made once per field. A line
// with row terms rowX and rowY = 2k + b reads column x from source column
// column[x] -+ rowX (- on the left hinge) of source line k + line[b][x], at
// k * srcWidth -+ rowX + offset[b][x] from the area's origin in input 0.
// What a group of 16 columns takes from the tables (see falldownGroupWindows):
// the offset of its first window from a line's base, the number of source
// lines it spans, its first source line and column, its columns and lines
// less the first ones, and those of its odd columns twice (for U and for
// V). oddFirstColumn is the first source column of
// its odd columns and oddOrigin the offset of that column on its first
// line, as origin.
struct FalldownGroup {
  int32_t origin, lines, firstLine, firstColumn, oddOrigin, oddFirstColumn;
  uint8_t column[16], line[16], columnOdd[16], lineOdd[16];
};

// The whole groups of 16 columns from column `from` on, for the lines
// whose groups start there (lines starting at work picture index -from
// mod 16): groups[parity] holds them for lines of that parity, or is null
// when no such line has a whole group or they could not be planned, and
// mostLines[parity] is the most source lines one of them spans.
struct FalldownPhase {
  FalldownGroup* groups[2];
  int32_t firstGroup[2];  // the index among the phase's groups of groups[parity][0]
  int32_t count[2];       // the groups planned from there on
  int32_t mostLines[2];
};

// The column from which a line's whole groups start.
inline int32_t falldownLinePhase(const FalldownLine& line) {
  return (16 - (line.rowStart & 15)) & 15;
}

// The whole groups of the line's run: the first column of them in *g0 and
// their number in *count.
inline void falldownLineWholeGroups(const FalldownLine& line, int32_t* g0, int32_t* count) {
  const int32_t x0 = line.run.start, x1 = line.run.end;
  *g0 = x0 + ((16 - ((line.rowStart + x0) & 15)) & 15);
  *count = *g0 + 16 <= x1 ? (x1 - *g0) / 16 : 0;
}

// lines has room for the area's lines. columnByte and lineByte hold the low
// bytes of column and line, for kernels that work on differences below 256.
// phases, by the column their groups start from, hold the planned groups,
// all in groupBlock (null until they are planned).
struct FalldownPairs;

struct FalldownColumns {
  FalldownLine* lines;
  int32_t* column;
  int32_t* line[2];
  int32_t* offset[2];
  uint8_t* columnByte;
  uint8_t* lineByte[2];
  FalldownPhase phases[16];
  void* groupBlock;
  const FalldownPairs* pairs;  // when they could be made for the field's groups
};

// The offset tables are read 16 columns at a time from their groups of 16
// work pixels, which begin up to 15 columns before column 0 and may end 15
// after the last: each has that much room on either side.
const int32_t falldownOffsetMargin = 16;

#if defined(YUV8_CPU_DISPATCH)
// The low bytes of eight 32-bit values.
VX_FALLDOWN_AVX2 inline void falldownStoreLowBytes(uint8_t* dst, __m256i values) {
  const __m256i lowBytes = _mm256_shuffle_epi8(
      values, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8,
                               12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
  const __m256i together =
      _mm256_permutevar8x32_epi32(lowBytes, _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(together));
}

// The column tables' entries of columns 0 .. W rounded down to 8, eight at a
// time, as falldownMakeColumns works them out; returns the first column
// left.
VX_FALLDOWN_AVX2 int32_t falldownFillColumnsAvx2(const FalldownMotion& m, int32_t W,
                                                 int32_t srcWidth, bool rightHinge,
                                                 const FalldownColumns& c) {
  const __m256i S = _mm256_set1_epi32(m.S), C = _mm256_set1_epi32(m.C);
  const __m256i width = _mm256_set1_epi32(W), stride = _mm256_set1_epi32(srcWidth);
  const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i hinged = rightHinge ? _mm256_sub_epi32(width, iota) : iota;
  const __m256i step = _mm256_set1_epi32(rightHinge ? -8 : 8);
  int32_t x = 0;
  for (; x + 8 <= W; x += 8) {
    const __m256i columnTerm = _mm256_srai_epi32(_mm256_mullo_epi32(hinged, S), 10);
    const __m256i lineTerm = _mm256_srai_epi32(_mm256_mullo_epi32(hinged, C), 10);
    const __m256i col = rightHinge ? _mm256_sub_epi32(width, columnTerm) : columnTerm;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.column + x), col);
    falldownStoreLowBytes(c.columnByte + x, col);
    for (int32_t b = 0; b < 2; ++b) {
      const __m256i line = _mm256_srai_epi32(_mm256_add_epi32(lineTerm, _mm256_set1_epi32(b)), 1);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.line[b] + x), line);
      falldownStoreLowBytes(c.lineByte[b] + x, line);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.offset[b] + x),
                          _mm256_add_epi32(_mm256_mullo_epi32(stride, line), col));
    }
    hinged = _mm256_add_epi32(hinged, step);
  }
  _mm256_zeroupper();
  return x;
}
#endif

// The tables for W columns and H lines in one block (to be freed through
// lines), or false when there is no memory for them; with kernels of
// `level` 1 or more, worked out eight columns at a time.
bool falldownMakeColumns(const FalldownMotion& m, int32_t W, int32_t H, int32_t srcWidth,
                         bool rightHinge, int32_t level, FalldownColumns* c) {
  const uint32_t lineBytes = static_cast<uint32_t>(H) * sizeof(FalldownLine);
  const int32_t pad = falldownOffsetMargin, offsets = 3 * W + pad;
  const uint32_t tableInts = 5u * static_cast<uint32_t>(W) + 3u * pad;
  void* block = malloc(lineBytes + tableInts * sizeof(int32_t) + 3u * static_cast<uint32_t>(W));
  if (!block) return false;
  // FalldownLine's alignment is at least int32_t's: the tables follow it,
  // then the bytes.
  int32_t* tables = reinterpret_cast<int32_t*>(static_cast<uint8_t*>(block) + lineBytes);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(tables + tableInts);
  *c = {static_cast<FalldownLine*>(block),
        tables,
        {tables + W, tables + 2 * W},
        {tables + offsets, tables + offsets + W + pad},
        bytes,
        {bytes + W, bytes + 2 * W},
        {},
        0,
        0};
  // Values computed once and stored through local pointers: the byte
  // tables could alias the others, which would reload them.
  int32_t* const column = c->column;
  uint8_t* const columnByte = c->columnByte;
  int32_t* const lineOf[2] = {c->line[0], c->line[1]};
  int32_t* const offset[2] = {c->offset[0], c->offset[1]};
  uint8_t* const lineByte[2] = {c->lineByte[0], c->lineByte[1]};
  int32_t x = 0;
#if defined(YUV8_CPU_DISPATCH)
  if (level >= falldownLevelWindows) x = falldownFillColumnsAvx2(m, W, srcWidth, rightHinge, *c);
#endif
  (void)level;
  for (; x < W; ++x) {
    const int32_t hinged = rightHinge ? W - x : x;
    const int32_t columnTerm = (hinged * m.S) >> 10, lineTerm = (hinged * m.C) >> 10;
    const int32_t col = rightHinge ? W - columnTerm : columnTerm;
    column[x] = col;
    columnByte[x] = static_cast<uint8_t>(col);
    for (int32_t b = 0; b < 2; ++b) {
      const int32_t line = (lineTerm + b) >> 1;
      lineOf[b][x] = line;
      lineByte[b][x] = static_cast<uint8_t>(line);
      offset[b][x] = srcWidth * line + col;
    }
  }
  return true;
}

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

// Where input 0 covers area line dy: no columns above the dropped picture.
FalldownRun falldownCoveredRun(const FalldownMotion& m, const ImageArea* area, int32_t dy,
                               bool rightHinge) {
  const int32_t y = dy - m.yOff;
  if (y < 0) return {0, 0};
  return falldownTableRun(falldownLineMap(m, area, y, rightHinge));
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

// Each chroma pair that input 0 covers ends with the source of its later
// covered pixel, as a copy in line order leaves it; writing each pair once,
// a pixel writes its pair when its index is odd, or when the next pixel is
// not covered. The next pixel of a line's last column is column 0 of the
// next line when the area spans the picture's width.
bool falldownLinePairOwner(const FalldownLine& line, const FalldownLine* next, int32_t W,
                           int32_t outWidth) {
  const int32_t last = line.run.end - 1;
  if (((line.rowStart + last) & 1) != 0) return false;  // odd: its own pixel writes it
  if (last < W - 1 || !next || outWidth != W) return true;
  return next->run.start > 0 || next->run.end <= next->run.start;
}

#if defined(YUV8_CPU_DISPATCH)
// falldownNarrowLinear for four lines at once, with K nonzero and D = T - E.
// D / K is whole or at least 1/1024 from a whole number (see
// falldownFloorWithin) and D * (1 / K) within 2^-20 of it, so rounding the
// latter toward the bound can only miss by one at a whole quotient, which
// one whole product settles. The quotient is clamped first to
// -2.5..W + 2.5: beyond those only the side matters.
VX_FALLDOWN_AVX2 inline void falldownNarrowFour(__m256d D, int32_t K, bool fromRight, int32_t W,
                                                bool atLeast, __m128i* start, __m128i* end) {
  const __m256d k = _mm256_set1_pd(K), one = _mm256_set1_pd(1.0);
  __m256d q = _mm256_mul_pd(D, _mm256_set1_pd(1.0 / K));
  q = _mm256_min_pd(_mm256_max_pd(q, _mm256_set1_pd(-2.5)), _mm256_set1_pd(W + 2.5));
  __m256d m;
  if (K > 0) {  // the least h with h * K >= D
    m = _mm256_round_pd(q, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    const __m256d less = _mm256_sub_pd(m, one);
    m = _mm256_blendv_pd(m, less, _mm256_cmp_pd(_mm256_mul_pd(less, k), D, _CMP_GE_OQ));
  } else {  // the most h with h * K >= D
    m = _mm256_round_pd(q, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256d more = _mm256_add_pd(m, one);
    m = _mm256_blendv_pd(m, more, _mm256_cmp_pd(_mm256_mul_pd(more, k), D, _CMP_GE_OQ));
  }
  // The bound on h: h >= least, or h <= most; then on x = h, or W - h.
  const bool least = (K > 0) == atLeast;
  const int32_t shift = least ? (K > 0 ? 0 : 1) : (K > 0 ? -1 : 0);
  const __m128i h = _mm_add_epi32(_mm256_cvtpd_epi32(m), _mm_set1_epi32(shift));
  const __m128i x = fromRight ? _mm_sub_epi32(_mm_set1_epi32(W), h) : h;
  if (least != fromRight) {
    *start = _mm_max_epi32(*start, x);
  } else {
    *end = _mm_min_epi32(*end, _mm_add_epi32(x, _mm_set1_epi32(1)));
  }
}

// The covered runs of area lines 0 .. H rounded down to 4, four at a time,
// as falldownCoveredRun finds them; returns the first line left. None when
// S or C is 0.
VX_FALLDOWN_AVX2 int32_t falldownCoveredRunsAvx2(const FalldownMotion& m, const ImageArea* area,
                                                 bool right, FalldownLine* lines) {
  const int32_t W = area->width, H = area->height;
  if (m.S == 0 || m.C == 0) return 0;
  int32_t dy = 0;
  for (; dy + 4 <= H; dy += 4) {
    const __m128i y =
        _mm_sub_epi32(_mm_setr_epi32(dy, dy + 1, dy + 2, dy + 3), _mm_set1_epi32(m.yOff));
    const __m128i twoY = _mm_add_epi32(y, y);
    const __m128i rowX = _mm_srai_epi32(_mm_mullo_epi32(twoY, _mm_set1_epi32(m.C)), 10);
    const __m128i rowY = _mm_srai_epi32(_mm_mullo_epi32(twoY, _mm_set1_epi32(m.S)), 10);
    const __m256d rowTerm =
        _mm256_cvtepi32_pd(right ? rowX : _mm_sub_epi32(_mm_setzero_si128(), rowX));
    const __m256d k = _mm256_cvtepi32_pd(_mm_srai_epi32(rowY, 1));
    const __m256d b = _mm256_cvtepi32_pd(_mm_and_si128(rowY, _mm_set1_epi32(1)));
    const __m256d c1024 = _mm256_set1_pd(1024.0), width = _mm256_set1_pd(W);
    __m128i start = _mm_setzero_si128(), end = _mm_set1_epi32(W);
    if (!right) {  // columns -rowTerm .. W - rowTerm - 1
      falldownNarrowFour(_mm256_mul_pd(c1024, _mm256_sub_pd(_mm256_setzero_pd(), rowTerm)), m.S,
                         false, W, true, &start, &end);
      falldownNarrowFour(_mm256_mul_pd(c1024, _mm256_sub_pd(width, rowTerm)), m.S, false, W, false,
                         &start, &end);
    } else {
      const __m256d onePlus = _mm256_add_pd(rowTerm, _mm256_set1_pd(1.0));
      falldownNarrowFour(_mm256_mul_pd(c1024, _mm256_add_pd(width, onePlus)), m.S, true, W, false,
                         &start, &end);
      falldownNarrowFour(_mm256_mul_pd(c1024, onePlus), m.S, true, W, true, &start, &end);
    }
    // Lines -k .. H - k - 1.
    const __m256d bTerm = _mm256_mul_pd(c1024, b);
    const __m256d c2048 = _mm256_set1_pd(2048.0);
    falldownNarrowFour(
        _mm256_sub_pd(_mm256_mul_pd(c2048, _mm256_sub_pd(_mm256_setzero_pd(), k)), bTerm), m.C,
        right, W, true, &start, &end);
    falldownNarrowFour(
        _mm256_sub_pd(_mm256_mul_pd(c2048, _mm256_sub_pd(_mm256_set1_pd(H), k)), bTerm), m.C, right,
        W, false, &start, &end);
    end = _mm_max_epi32(end, start);
    // No columns above the dropped picture.
    const __m128i above = _mm_cmpgt_epi32(_mm_setzero_si128(), y);
    start = _mm_andnot_si128(above, start);
    end = _mm_andnot_si128(above, end);
    int32_t starts[4], ends[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(starts), start);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ends), end);
    for (int32_t i = 0; i < 4; ++i) lines[dy + i].run = {starts[i], ends[i]};
  }
  _mm256_zeroupper();
  return dy;
}
#endif

// The covered run and source of every area line.
void falldownPlanLines(const FalldownColumns& columns, const FalldownMotion& m,
                       const ImageView* input0, const ImageView* out, const ImageArea* area,
                       bool rightHinge, int32_t level, FalldownLine* lines) {
  const int32_t H = area->height;
  int32_t runsFound = 0;  // lines before this one have their runs
#if defined(YUV8_CPU_DISPATCH)
  if (level >= falldownLevelWindows)
    runsFound = falldownCoveredRunsAvx2(m, area, rightHinge, lines);
#endif
  (void)level;
  for (int32_t dy = 0; dy < H; ++dy) {
    FalldownLine& line = lines[dy];
    if (dy >= runsFound) line.run = falldownCoveredRun(m, area, dy, rightHinge);
    const FalldownLineMap map = falldownLineMap(m, area, dy - m.yOff, rightHinge);
    const FalldownLinePlace at = falldownLinePlace(input0, out, area, dy);
    line.parity = map.rowY & 1;
    line.offset = columns.offset[line.parity];
    line.base = at.srcOrigin + (map.rowY >> 1) * at.srcWidth + (rightHinge ? map.rowX : -map.rowX);
    line.rowStart = at.rowStart;
    line.sourceRow = area->top + (map.rowY >> 1);
  }
  for (int32_t dy = 0; dy < H; ++dy) {
    lines[dy].lastPairOwned =
        falldownLinePairOwner(lines[dy], dy + 1 < H ? lines + dy + 1 : 0, area->width, out->width);
  }
}

// The planes input 0's pixels move between.
// srcWidth and srcPixels are input 0's width and pixel count.
struct FalldownPlanes {
  const uint8_t* src;
  const uint8_t* srcChroma;
  uint8_t* dst;
  uint8_t* dstChroma;
  int32_t srcWidth, srcPixels;
};

// The pair at offset s of input 0's chroma plane to the pair of work pixel dstIndex.
inline void falldownCopyPairAt(const FalldownPlanes& p, int32_t s, int32_t dstIndex) {
  const int32_t d = yuv8PairOffset(dstIndex);
  p.dstChroma[d] = p.srcChroma[s];
  p.dstChroma[d + 8] = p.srcChroma[s + 8];
}

inline void falldownCopyPair(const FalldownPlanes& p, int32_t srcIndex, int32_t dstIndex) {
  falldownCopyPairAt(p, yuv8PairOffset(srcIndex), dstIndex);
}

// Columns [x0, x1) of one line's run, luma and pairs in one pass: each pair
// takes the source of its later pixel in the range, as a copy in line order
// leaves it. Pairs never straddle two ranges when a run is split at even
// picture indexes, so ranges may be done apart, in order.
void falldownRunRange(const FalldownPlanes& p, const FalldownLine& line, int32_t x0, int32_t x1) {
  const int32_t* const offset = line.offset;
  const int32_t base = line.base, rowStart = line.rowStart;
  const uint8_t* const src = p.src;
  const uint8_t* const srcChroma = p.srcChroma;
  uint8_t* const dst = p.dst + rowStart;
  int32_t x = x0;
  if (x < x1 && ((rowStart + x) & 1) != 0) {  // the odd half of a pair: its own pair
    const int32_t s = base + offset[x];
    dst[x] = src[s];
    falldownCopyPair(p, s, rowStart + x);
    ++x;
  }
  for (; x + 1 < x1; x += 2) {
    const int32_t s0 = base + offset[x], s1 = base + offset[x + 1];
    dst[x] = src[s0];
    dst[x + 1] = src[s1];
    const int32_t c = yuv8PairOffset(s1), d = yuv8PairOffset(rowStart + x);
    p.dstChroma[d] = srcChroma[c];
    p.dstChroma[d + 8] = srcChroma[c + 8];
  }
  if (x < x1) {  // an even last pixel; a later line's pixel may overwrite its pair
    const int32_t s = base + offset[x];
    dst[x] = src[s];
    falldownCopyPair(p, s, rowStart + x);
  }
}

#if defined(YUV8_CPU_DISPATCH)
// The kernel for processors with AVX2, images included: whole groups of 16
// work pixels. A group's sources lie on a few source lines (a line changes
// at most every other column) and within 16 columns of each other (the
// column moves at most one a column), so each source line gives a 16-byte
// window that one byte shuffle maps onto the group; every pixel keeps its
// own line's bytes. Two source lines go through each 32-byte step, one in
// each half. The chroma of a window's pixels lies in the two chroma groups
// from its 16-aligned start, read as 16 U and 16 V bytes; the group's eight
// pairs take their odd pixels' sources. Ragged ends and groups whose
// windows would leave the planes go to falldownRunRange.

VX_FALLDOWN_AVX2 inline __m256i falldownTwoWindows(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// The 16 bytes of a table from column g, less `least` (their differences
// are small).
VX_FALLDOWN_AVX2 inline __m128i falldownRelative(const uint8_t* table, int32_t g, int32_t least) {
  return _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + g)),
                      _mm_set1_epi8(static_cast<char>(least)));
}

VX_FALLDOWN_AVX2 inline void falldownStore16(uint8_t* dst, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
}

// The group of columns g..g + 15 of lines of the given parity.
VX_FALLDOWN_AVX2 void falldownPlanGroup(const FalldownColumns& c, int32_t parity, int32_t srcWidth,
                                        int32_t g, FalldownGroup* group) {
  const int32_t* column = c.column;
  const int32_t* lineOf = c.line[parity];
  // Both move one way only along a line: the ends hold the extremes.
  const int32_t firstColumn = column[g] < column[g + 15] ? column[g] : column[g + 15];
  const int32_t firstLine = lineOf[g] < lineOf[g + 15] ? lineOf[g] : lineOf[g + 15];
  group->lines = (lineOf[g] < lineOf[g + 15] ? lineOf[g + 15] : lineOf[g]) - firstLine + 1;
  group->origin = srcWidth * firstLine + firstColumn;
  group->firstLine = firstLine;
  group->firstColumn = firstColumn;
  const int32_t oddFirstColumn = column[g + 1] < column[g + 15] ? column[g + 1] : column[g + 15];
  group->oddFirstColumn = oddFirstColumn;
  group->oddOrigin = srcWidth * firstLine + oddFirstColumn;
  const __m128i column16 = falldownRelative(c.columnByte, g, firstColumn);
  const __m128i line16 = falldownRelative(c.lineByte[parity], g, firstLine);
  const __m128i oddTwice = _mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15);
  const __m128i lineOdd = _mm_shuffle_epi8(line16, oddTwice);
  falldownStore16(group->column, column16);
  falldownStore16(group->line, line16);
  falldownStore16(group->columnOdd, _mm_shuffle_epi8(column16, oddTwice));
  falldownStore16(group->lineOdd, lineOdd);
}

// Plans, for each phase and parity, the groups that the lines of that
// phase and parity take, all in one block (groupBlock, to be freed); where
// there is no memory for them, lines plan their groups one by one.
VX_FALLDOWN_AVX2 void falldownPlanPhases(FalldownColumns* c, int32_t H, int32_t srcWidth) {
  // The groups of each phase and parity that lines take: [first, end).
  int32_t first[16][2], end[16][2];
  for (int32_t from = 0; from < 16; ++from) {
    for (int32_t parity = 0; parity < 2; ++parity) {
      first[from][parity] = 1 << 30;
      end[from][parity] = 0;
    }
  }
  for (int32_t dy = 0; dy < H; ++dy) {
    const FalldownLine& line = c->lines[dy];
    int32_t g0, count;
    falldownLineWholeGroups(line, &g0, &count);
    if (count <= 0) continue;
    const int32_t from = falldownLinePhase(line), i = (g0 - from) / 16;
    int32_t& lo = first[from][line.parity];
    int32_t& hi = end[from][line.parity];
    lo = i < lo ? i : lo;
    hi = i + count > hi ? i + count : hi;
  }
  uint32_t total = 0;
  for (int32_t from = 0; from < 16; ++from) {
    for (int32_t parity = 0; parity < 2; ++parity) {
      if (end[from][parity] > 0) total += end[from][parity] - first[from][parity];
    }
  }
  if (total == 0) return;
  FalldownGroup* block = static_cast<FalldownGroup*>(malloc(total * sizeof(FalldownGroup)));
  if (!block) return;
  c->groupBlock = block;
  for (int32_t from = 0; from < 16; ++from) {
    FalldownPhase& phase = c->phases[from];
    for (int32_t parity = 0; parity < 2; ++parity) {
      if (end[from][parity] == 0) continue;
      const int32_t count = end[from][parity] - first[from][parity];
      int32_t most = 0;
      for (int32_t i = 0; i < count; ++i) {
        falldownPlanGroup(*c, parity, srcWidth, from + 16 * (first[from][parity] + i), block + i);
        most = block[i].lines > most ? block[i].lines : most;
      }
      phase.groups[parity] = block;
      phase.firstGroup[parity] = first[from][parity];
      phase.count[parity] = count;
      phase.mostLines[parity] = most;
      block += count;
    }
  }
}

VX_FALLDOWN_AVX2 inline __m256i falldownBothHalves(const uint8_t* bytes) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// Where each odd pixel's chroma lies, given where the window of its half
// starts within its 16-aligned chroma group: `pick` the byte in its group
// (U in bytes 0..7 of a half, V in 8..15), inSecond set where that group is
// the second one.
VX_FALLDOWN_AVX2 inline void falldownChromaPicks(__m256i columnOdd, __m256i startInGroup,
                                                 __m256i* pick, __m256i* inSecond) {
  const __m256i at = _mm256_add_epi8(columnOdd, startInGroup);  // 0..30 from the first group
  const __m256i toV = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 0, 0,
                                       0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8);
  *pick = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(at, 1), _mm256_set1_epi8(7)), toV);
  *inSecond = _mm256_cmpgt_epi8(at, _mm256_set1_epi8(15));
}

// The group of work pixels at column g of the line; false when its windows
// would read outside input 0's planes. With widthOf16 (input 0's width a
// multiple of 16) every window of the group starts alike within its chroma
// group, so the chroma picks are worked out once.
template <bool widthOf16>
VX_FALLDOWN_AVX2 bool falldownGroupWindows(const FalldownPlanes& p, const FalldownLine& line,
                                           int32_t g, const FalldownGroup& group) {
  const int32_t lines = group.lines;
  // The window of source line i of the group starts at start + i * srcWidth.
  const int32_t start = line.base + group.origin;
  const int32_t lastStart = start + (lines - 1) * p.srcWidth;
  if (start < 0 || (lastStart & ~15) + 32 > p.srcPixels) return false;
  const __m256i column16 = falldownBothHalves(group.column);
  const __m256i line16 = falldownBothHalves(group.line);
  const __m256i columnOdd = falldownBothHalves(group.columnOdd);
  const __m256i lineOdd = falldownBothHalves(group.lineOdd);
  // Per half: the line it takes (i, i + 1) and its window's start within its chroma group.
  __m256i lineHere = _mm256_setr_m128i(_mm_setzero_si128(), _mm_set1_epi8(1));
  __m256i startInGroup = _mm256_and_si256(
      _mm256_add_epi8(
          _mm256_set1_epi8(static_cast<char>(start)),
          _mm256_setr_m128i(_mm_setzero_si128(), _mm_set1_epi8(static_cast<char>(p.srcWidth)))),
      _mm256_set1_epi8(15));
  __m256i pick, inSecond;
  falldownChromaPicks(columnOdd, startInGroup, &pick, &inSecond);
  const __m256i twoLines = _mm256_set1_epi8(2);
  __m256i luma = _mm256_setzero_si256(), chroma = _mm256_setzero_si256();
  for (int32_t i = 0; i < lines; i += 2) {
    const int32_t a = start + i * p.srcWidth;
    const int32_t b = i + 1 < lines ? a + p.srcWidth : a;  // no second line: a safe window
    const __m256i window = falldownTwoWindows(p.src + a, p.src + b);
    luma = _mm256_blendv_epi8(luma, _mm256_shuffle_epi8(window, column16),
                              _mm256_cmpeq_epi8(line16, lineHere));
    const uint8_t* groupA = p.srcChroma + (a & ~15);
    const uint8_t* groupB = p.srcChroma + (b & ~15);
    const __m256i first = falldownTwoWindows(groupA, groupB);
    const __m256i second = falldownTwoWindows(groupA + 16, groupB + 16);
    const __m256i pairs = _mm256_blendv_epi8(_mm256_shuffle_epi8(first, pick),
                                             _mm256_shuffle_epi8(second, pick), inSecond);
    chroma = _mm256_blendv_epi8(chroma, pairs, _mm256_cmpeq_epi8(lineOdd, lineHere));
    lineHere = _mm256_add_epi8(lineHere, twoLines);
    if (!widthOf16) {
      startInGroup = _mm256_and_si256(
          _mm256_add_epi8(startInGroup, _mm256_set1_epi8(static_cast<char>(2 * p.srcWidth))),
          _mm256_set1_epi8(15));
      falldownChromaPicks(columnOdd, startInGroup, &pick, &inSecond);
    }
  }
  // Each pixel took its bytes from one half: the other half holds zeros there.
  const __m128i lumaBytes =
      _mm_or_si128(_mm256_castsi256_si128(luma), _mm256_extracti128_si256(luma, 1));
  const __m128i chromaBytes =
      _mm_or_si128(_mm256_castsi256_si128(chroma), _mm256_extracti128_si256(chroma, 1));
  falldownStore16(p.dst + line.rowStart + g, lumaBytes);
  falldownStore16(p.dstChroma + line.rowStart + g, chromaBytes);
  return true;
}

// Input 0's chroma for the field's planned groups, one U, V byte pair per
// chroma pair in pixel order (input 0's width even), so that the pairs a
// group's odd pixels take from one source line lie in one 16-byte window,
// as their luma does. It holds the source lines and columns those groups
// read, each line `stride` bytes after the one above: the pair of source
// pixel a on source line r is at bytes + at + r * skew + (a & ~1), skew
// being stride less input 0's width.
//
// For each phase and line parity (indexed as FalldownColumns' phases), the
// planned groups take `lines` source lines each (none where they are not
// had), and each group has a FalldownPairedGroup and 2 * lines 32-byte
// byte shuffle controls: one per source line for lines whose base is even,
// then one per source line for lines whose base is odd. A control's low
// half takes the group's luma from that line's luma window and its high
// half the group's chroma from that line's pair window; both zero the
// pixels of other lines.
struct FalldownPairs {
  void* block;
  const uint8_t* bytes;
  int32_t at, skew, stride;
  const struct FalldownPairedGroup* groups[16][2];
  const uint8_t* controls[16][2];
  int32_t lines[16][2];
};

// Where a planned group's windows start, from a line's base: its luma
// window at base + luma, its pair window, for a line whose base is b mod 2,
// at the line's first pair (base - b) + chroma[b] (see FalldownPairs).
struct FalldownPairedGroup {
  int32_t luma;
  int32_t chroma[2];
};

const int32_t falldownPairsMostLines = 10, falldownControlBytes = 32;
// Bytes a line of the pairs has before and after its columns: the copy
// writes whole chroma groups, up to 14 bytes early and 31 late.
const int32_t falldownPairsLead = 16, falldownPairsTail = 32;

// Where the first and the last windows start that the planned groups
// [first, last] of a line read, `lines` source lines each. A group's first
// line and column move one way only from one group to the next, so the
// outer groups bound them.
inline void falldownGroupsStarts(const FalldownPlanes& p, const FalldownLine& line,
                                 const FalldownGroup& first, const FalldownGroup& last,
                                 int32_t lines, int32_t* start, int32_t* lastStart) {
  const int32_t lineLo = first.firstLine < last.firstLine ? first.firstLine : last.firstLine;
  const int32_t lineHi = first.firstLine < last.firstLine ? last.firstLine : first.firstLine;
  const int32_t columnLo =
      first.firstColumn < last.firstColumn ? first.firstColumn : last.firstColumn;
  const int32_t columnHi =
      first.firstColumn < last.firstColumn ? last.firstColumn : first.firstColumn;
  *start = line.base + lineLo * p.srcWidth + columnLo;
  *lastStart = line.base + (lineHi + lines - 1) * p.srcWidth + columnHi;
}

// The planned groups of the line's whole groups, its first column of them
// in *g0 and their number in *count; none when they are not planned for it.
inline const FalldownGroup* falldownLineGroups(const FalldownColumns& c, const FalldownLine& line,
                                               int32_t* g0, int32_t* count) {
  falldownLineWholeGroups(line, g0, count);
  const int32_t from = falldownLinePhase(line);
  const FalldownPhase& phase = c.phases[from];
  if (*count <= 0 || !phase.groups[line.parity]) return 0;
  return phase.groups[line.parity] + ((*g0 - from) / 16 - phase.firstGroup[line.parity]);
}

// The source lines and columns that the paired groups of every line may
// read: lines [*firstRow, *lastRow], odd columns' first columns
// [*firstColumn, *lastColumn]. False when no line has such groups.
bool falldownPairsReach(const FalldownColumns& c, int32_t H, int32_t srcWidth,
                        const int32_t (*linesOf)[2], int32_t* firstRow, int32_t* lastRow,
                        int32_t* firstColumn, int32_t* lastColumn) {
  bool any = false;
  for (int32_t dy = 0; dy < H; ++dy) {
    const FalldownLine& line = c.lines[dy];
    int32_t g0, count;
    const FalldownGroup* first = falldownLineGroups(c, line, &g0, &count);
    const int32_t groupLines = linesOf[falldownLinePhase(line)][line.parity];
    if (!first || groupLines == 0) continue;
    // A group's first line and column move one way only along a line.
    const FalldownGroup& last = first[count - 1];
    const int32_t shift = line.base - line.sourceRow * srcWidth;
    const int32_t rowA = line.sourceRow + first->firstLine, rowB = line.sourceRow + last.firstLine;
    const int32_t colA = shift + first->oddFirstColumn, colB = shift + last.oddFirstColumn;
    const int32_t rowLo = rowA < rowB ? rowA : rowB, rowHi = rowA < rowB ? rowB : rowA;
    const int32_t colLo = colA < colB ? colA : colB, colHi = colA < colB ? colB : colA;
    const int32_t rowEnd = rowHi + groupLines - 1;
    if (!any || rowLo < *firstRow) *firstRow = rowLo;
    if (!any || rowEnd > *lastRow) *lastRow = rowEnd;
    if (!any || colLo < *firstColumn) *firstColumn = colLo;
    if (!any || colHi > *lastColumn) *lastColumn = colHi;
    any = true;
  }
  return any;
}

// The chroma pairs of input 0's pixels [a0, a1) (a0 even) as U, V byte
// pairs from dst on, two whole chroma groups at a time, so dst has room for
// 14 bytes before and 31 after. Pairs within 32 pixels of input 0's end
// may be left out; they are never taken (see falldownLineGroupsPaired), and
// zeros stand for them.
VX_FALLDOWN_AVX2 void falldownCopyPairs(const FalldownPlanes& p, int32_t a0, int32_t a1,
                                        uint8_t* dst) {
  const __m256i interleave = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15,
                                              0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  int32_t g = a0 & ~15;
  for (; g < a1 && g + 32 <= p.srcPixels; g += 32) {
    const __m256i groups = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.srcChroma + g));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + (g - a0)),
                        _mm256_shuffle_epi8(groups, interleave));
  }
  for (int32_t a = g > a0 ? g : a0; a < a1; ++a) dst[a - a0] = 0;
}

// The window starts and shuffle controls of one planned group whose
// source lines start `skew` bytes further on in the pairs each (see
// FalldownPairs).
VX_FALLDOWN_AVX2 void falldownPairControls(const FalldownGroup& group, int32_t lines, int32_t skew,
                                           FalldownPairedGroup* paired, uint8_t* controls) {
  // A window that starts on an odd pixel starts at the pair's even one.
  paired->luma = group.origin;
  for (int32_t b = 0; b < 2; ++b) {
    paired->chroma[b] = group.firstLine * skew + ((b + group.oddOrigin) & ~1);
  }
  const __m128i zero = _mm_set1_epi8(static_cast<char>(0x80)), evenByte = _mm_set1_epi8(-2);
  const __m128i column16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.column));
  const __m128i line16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.line));
  const __m128i lineOdd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.lineOdd));
  // The odd pixels' columns from the first of them, for U and for V.
  const __m128i oddColumn =
      _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(group.columnOdd)),
                   _mm_set1_epi8(static_cast<char>(group.oddFirstColumn - group.firstColumn)));
  const __m128i toV = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
  for (int32_t b = 0; b < 2; ++b) {
    // A pair's U byte: (column + the window's first pixel's parity) & ~1.
    const __m128i startsOdd = _mm_set1_epi8(static_cast<char>((b + group.oddOrigin) & 1));
    const __m128i chroma =
        _mm_or_si128(_mm_and_si128(_mm_add_epi8(oddColumn, startsOdd), evenByte), toV);
    for (int32_t i = 0; i < lines; ++i) {
      const __m128i here = _mm_set1_epi8(static_cast<char>(i));
      const __m256i control =
          _mm256_setr_m128i(_mm_blendv_epi8(zero, column16, _mm_cmpeq_epi8(line16, here)),
                            _mm_blendv_epi8(zero, chroma, _mm_cmpeq_epi8(lineOdd, here)));
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(controls + (b * lines + i) * falldownControlBytes), control);
    }
  }
}

// The chroma pairs, window starts and shuffle controls for the field's
// planned groups (see FalldownPairs), in one block to be freed; false when
// they are not to be had (input 0's width odd, groups of more than ten
// source lines, no planned groups in a run) or there is no memory for them.
VX_FALLDOWN_AVX2 bool falldownMakePairs(const FalldownPlanes& p, FalldownColumns* c, int32_t H,
                                        FalldownPairs* pairs) {
  if ((p.srcWidth & 1) != 0) return false;
  uint32_t allControlBytes = 0, allGroups = 0;
  for (int32_t from = 0; from < 16; ++from) {
    for (int32_t parity = 0; parity < 2; ++parity) {
      const FalldownPhase& phase = c->phases[from];
      const int32_t lines = phase.groups[parity] ? phase.mostLines[parity] : 0;
      pairs->lines[from][parity] = lines <= falldownPairsMostLines ? lines : 0;
      if (pairs->lines[from][parity] == 0) continue;
      allControlBytes +=
          static_cast<uint32_t>(phase.count[parity] * 2 * lines * falldownControlBytes);
      allGroups += static_cast<uint32_t>(phase.count[parity]);
    }
  }
  int32_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  if (!falldownPairsReach(*c, H, p.srcWidth, pairs->lines, &firstRow, &lastRow, &firstColumn,
                          &lastColumn)) {
    return false;
  }
  // Lines whose windows would pass input 0's last line are left to the
  // other kernels (see falldownLineGroupsPaired).
  const int32_t lastSourceRow = p.srcPixels / p.srcWidth - 1;
  if (lastRow > lastSourceRow) lastRow = lastSourceRow;
  const int32_t c0 = firstColumn & ~1, width = lastColumn + 16 - c0;
  const int32_t stride = falldownPairsLead + ((width + 15) & ~15) + falldownPairsTail;
  const int32_t rows = lastRow - firstRow + 1;
  // The controls start on a 32-byte boundary, so that no load of one
  // straddles two cache lines.
  uint8_t* block = static_cast<uint8_t*>(malloc(falldownControlBytes + allControlBytes +
                                                static_cast<uint32_t>(rows * stride) +
                                                allGroups * sizeof(FalldownPairedGroup)));
  if (!block) return false;
  uint8_t* controls =
      block + ((falldownControlBytes - (reinterpret_cast<uintptr_t>(block) & 31u)) & 31u);
  const int32_t skew = stride - p.srcWidth;
  uint8_t* bytes = controls + allControlBytes;
  FalldownPairedGroup* paired = reinterpret_cast<FalldownPairedGroup*>(bytes + rows * stride);
  pairs->block = block;
  pairs->bytes = bytes;
  pairs->at = falldownPairsLead - firstRow * stride - c0;
  pairs->skew = skew;
  pairs->stride = stride;
  for (int32_t from = 0; from < 16; ++from) {
    for (int32_t parity = 0; parity < 2; ++parity) {
      const int32_t lines = pairs->lines[from][parity];
      pairs->controls[from][parity] = controls;
      pairs->groups[from][parity] = paired;
      if (lines == 0) continue;
      const FalldownGroup* const groups = c->phases[from].groups[parity];
      for (int32_t i = 0; i < c->phases[from].count[parity]; ++i) {
        falldownPairControls(groups[i], lines, skew, paired++, controls);
        controls += 2 * lines * falldownControlBytes;
      }
    }
  }
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    const int32_t a0 = r * p.srcWidth + c0;
    falldownCopyPairs(p, a0, a0 + width, bytes + (r - firstRow) * stride + falldownPairsLead);
  }
  _mm256_zeroupper();
  return true;
}

// The planned groups of one line drawn from the pairs: count groups from
// `group` on, their controls from `controls` on (those for the line's
// base), their luma windows from `luma` and pair windows from `chroma` on
// (see FalldownPairedGroup), drawn at dst and dstChroma.
struct FalldownPairedRun {
  const uint8_t* luma;
  const uint8_t* chroma;
  const FalldownPairedGroup* group;
  const uint8_t* controls;
  uint8_t* dst;
  uint8_t* dstChroma;
  ptrdiff_t srcWidth, stride;
  int32_t count, baseOdd;
};

// Each group from `lines` source lines: per line, its luma window and its
// pair window in the halves of a register, shuffled by the group's control
// for the line and merged in.
template <int32_t lines>
VX_FALLDOWN_AVX2 void falldownGroupsPaired(const FalldownPairedRun& run) {
  // Copied to locals: the stores below may alias anything, which would
  // reload them for every group.
  const ptrdiff_t srcWidth = run.srcWidth, stride = run.stride;
  const uint8_t* const luma = run.luma;
  const uint8_t* const chroma = run.chroma;
  const FalldownPairedGroup* group = run.group;
  const __m256i* control = reinterpret_cast<const __m256i*>(run.controls);
  uint8_t* dst = run.dst;
  uint8_t* dstChroma = run.dstChroma;
  const int32_t baseOdd = run.baseOdd;
  for (const FalldownPairedGroup* const end = group + run.count; group < end; ++group) {
    const uint8_t* y = luma + group->luma;
    const uint8_t* uv = chroma + group->chroma[baseOdd];
    __m256i bytes = _mm256_shuffle_epi8(falldownTwoWindows(y, uv), _mm256_load_si256(control));
#pragma GCC unroll 10
    for (int32_t i = 1; i < lines; ++i) {
      bytes = _mm256_or_si256(
          bytes, _mm256_shuffle_epi8(falldownTwoWindows(y + i * srcWidth, uv + i * stride),
                                     _mm256_load_si256(control + i)));
    }
    falldownStore16(dst, _mm256_castsi256_si128(bytes));
    falldownStore16(dstChroma, _mm256_extracti128_si256(bytes, 1));
    control += 2 * lines;
    dst += 16;
    dstChroma += 16;
  }
}

// falldownGroupsPaired for groups of `lines` (1..most) source lines.
template <int32_t most>
VX_FALLDOWN_AVX2 void falldownGroupsPairedUpTo(int32_t lines, const FalldownPairedRun& run) {
  if constexpr (most > 1) {
    if (lines < most) {
      falldownGroupsPairedUpTo<most - 1>(lines, run);
      return;
    }
  }
  falldownGroupsPaired<most>(run);
}

// The line's count whole groups from column g0 on, planned from `first`
// on (none when they are not planned), from the chroma pairs when every
// luma window they read lies inside input 0's luma plane and every pair
// window inside its whole chroma groups; false otherwise.
VX_FALLDOWN_AVX2 bool falldownLineGroupsPaired(const FalldownPlanes& p, const FalldownColumns& c,
                                               const FalldownLine& line, const FalldownGroup* first,
                                               int32_t g0, int32_t count) {
  const int32_t from = falldownLinePhase(line);
  const int32_t lines = c.pairs->lines[from][line.parity];
  if (!first || lines == 0) return false;
  int32_t start, lastStart;
  falldownGroupsStarts(p, line, first[0], first[count - 1], lines, &start, &lastStart);
  // A group's pair windows start at most one column after its luma
  // windows: the last one ends by lastStart + 17, and must end before the
  // last 32 pixels, which the pairs copy may leave out.
  if (start < 0 || lastStart + 17 > (p.srcPixels & ~15) - 16) return false;
  const FalldownPairs& pairs = *c.pairs;
  const ptrdiff_t index = first - c.phases[from].groups[line.parity];
  const int32_t baseOdd = line.base & 1;
  const FalldownPairedRun run = {
      p.src + line.base,
      pairs.bytes + (pairs.at + line.sourceRow * pairs.skew + (line.base - baseOdd)),
      pairs.groups[from][line.parity] + index,
      pairs.controls[from][line.parity] + (2 * index + baseOdd) * lines * falldownControlBytes,
      p.dst + line.rowStart + g0,
      p.dstChroma + line.rowStart + g0,
      p.srcWidth,
      pairs.stride,
      count,
      baseOdd};
  falldownGroupsPairedUpTo<falldownPairsMostLines>(lines, run);
  return true;
}

// The line's run: its whole groups with the windows, the rest with byte copies.
VX_FALLDOWN_AVX2 void falldownLineRunWindows(const FalldownPlanes& p, const FalldownColumns& c,
                                             const FalldownLine& line) {
  const int32_t x0 = line.run.start, x1 = line.run.end;
  int32_t g0, count;
  const FalldownGroup* planned = falldownLineGroups(c, line, &g0, &count);
  if (c.pairs && falldownLineGroupsPaired(p, c, line, planned, g0, count)) {
    _mm256_zeroupper();
    falldownRunRange(p, line, x0, g0);
    falldownRunRange(p, line, g0 + 16 * count, x1);
    return;
  }
  int32_t done = x0;  // columns before this one are drawn
  for (int32_t g = g0; g + 16 <= x1; g += 16) {
    FalldownGroup unplanned;
    if (!planned) falldownPlanGroup(c, line.parity, p.srcWidth, g, &unplanned);
    const FalldownGroup& group = planned ? planned[(g - g0) / 16] : unplanned;
    const bool drawn = p.srcWidth % 16 == 0 ? falldownGroupWindows<true>(p, line, g, group)
                                            : falldownGroupWindows<false>(p, line, g, group);
    if (!drawn) continue;
    if (done < g) {
      _mm256_zeroupper();
      falldownRunRange(p, line, done, g);
    }
    done = g + 16;
  }
  // Clean upper halves before the other kernels and the caller's code run.
  _mm256_zeroupper();
  falldownRunRange(p, line, done, x1);
}
#endif

// One line's run with the widest kernel `level` allows.
void falldownInput0Line(const FalldownPlanes& p, const FalldownColumns& c, const FalldownLine& line,
                        int32_t level) {
  if (line.run.end <= line.run.start) return;
#if defined(YUV8_CPU_DISPATCH)
  if (level >= falldownLevelWindows) {
    falldownLineRunWindows(p, c, line);
    return;
  }
#endif
  (void)c;
  (void)level;
  falldownRunRange(p, line, line.run.start, line.run.end);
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
void falldownRenderSpans(const FalldownPlanes& planes, const FalldownColumns& columns,
                         const ImageView* input1, const ImageView* out, const ImageArea* area,
                         int32_t level) {
  const FalldownLine* lines = columns.lines;
  int32_t dy = falldownInput1ToNextRun(input1, out, area, lines, lines[0].rowStart, 0);
  while (dy < area->height) {
    const FalldownLine& line = lines[dy];
    const int32_t next =
        falldownInput1ToNextRun(input1, out, area, lines, line.rowStart + line.run.end, dy + 1);
    falldownInput0Line(planes, columns, line, level);
    dy = next;
  }
}

// The render with the tables, line by line: input 1 around input 0's run,
// then the run. Each pixel ends as when the whole area takes input 1 first:
// a line's input 1 part is written before input 0's run of the line above,
// whose last pair the line may share (odd widths), and after the runs of
// the lines above that, which share no pair with it.
void falldownDrawLines(const FalldownPlanes& planes, const FalldownColumns& columns,
                       const ImageView* input1, const ImageView* out, const ImageArea* area,
                       int32_t level) {
  const int32_t H = area->height;
  const FalldownLine* lines = columns.lines;
  if (out->width == area->width) {
    falldownRenderSpans(planes, columns, input1, out, area, level);
    return;
  }
  falldownInput1Around(input1, out, area, 0, lines[0].run);
  for (int32_t dy = 0; dy < H; ++dy) {
    if (dy + 1 < H) falldownInput1Around(input1, out, area, dy + 1, lines[dy + 1].run);
    falldownInput0Line(planes, columns, lines[dy], level);
  }
}

// The render with the tables: the lines planned, then their groups by
// phase and parity, input 0's chroma pairs made where the kernels use
// them, then every line drawn.
void falldownRenderTables(FalldownColumns* columns, const FalldownMotion& m,
                          const ImageView* input1, const ImageView* input0, const ImageView* out,
                          const ImageArea* area, bool rightHinge, int32_t level) {
  falldownPlanLines(*columns, m, input0, out, area, rightHinge, level, columns->lines);
  const int32_t srcPixels = input0->width * input0->height;
  const FalldownPlanes planes = {input0->data,  input0->data + srcPixels,
                                 out->data,     out->data + out->width * out->height,
                                 input0->width, srcPixels};
#if defined(YUV8_CPU_DISPATCH)
  if (level >= falldownLevelWindows) falldownPlanPhases(columns, area->height, input0->width);
  FalldownPairs pairs;
  const bool paired =
      level >= falldownLevelWindows && falldownMakePairs(planes, columns, area->height, &pairs);
  if (paired) columns->pairs = &pairs;
#endif
  falldownDrawLines(planes, *columns, input1, out, area, level);
#if defined(YUV8_CPU_DISPATCH)
  if (paired) {
    columns->pairs = 0;
    free(pairs.block);
  }
#endif
  free(columns->groupBlock);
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

int32_t falldownWidestLevel(void) {
#if defined(YUV8_CPU_DISPATCH)
  if (yuv8CpuHas(YUV8_CPU_AVX2)) return falldownLevelWindows;
#endif
  return 0;
}

int32_t falldownRender(int32_t first, int32_t N, int32_t n, const ImageView* input1,
                       const ImageView* input0, const ImageView* out, const ImageArea* area,
                       int32_t side) {
  return falldownRenderAtLevel(falldownWidestLevel(), first, N, n, input1, input0, out, area, side);
}

int32_t falldownRenderAtLevel(int32_t level, int32_t first, int32_t N, int32_t n,
                              const ImageView* input1, const ImageView* input0,
                              const ImageView* out, const ImageArea* area, int32_t side) {
  const int32_t W = area->width, H = area->height;
  const bool rightHinge = side != 0;
  FalldownMotion m;
  falldownMotion(first, N, n, H, &m);
  FalldownColumns columns;
  // Line by line needs input 1 and the work picture to share their indexes.
  if (W > 0 && H > 0 && W < (1 << 20) && input1->width == out->width &&
      falldownMakeColumns(m, W, H, input0->width, rightHinge, level, &columns)) {
    falldownRenderTables(&columns, m, input1, input0, out, area, rightHinge, level);
    free(columns.lines);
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
