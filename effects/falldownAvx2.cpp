// Fall-down's AVX2 kernels, paired with the plain ones of effects/falldownKernels.cpp.
//
// The line kernel draws whole groups of 16 work pixels. A group's sources
// lie on a few source lines (a line changes at most every other column)
// and within 16 columns of each other (the column moves at most one a
// column), so each source line gives a 16-byte window that one byte
// shuffle maps onto the group; every pixel keeps its own line's bytes. Two
// source lines go through each 32-byte step, one in each half. The chroma
// of a window's pixels lies in the two chroma groups from its 16-aligned
// start, read as 16 U and 16 V bytes; the group's eight pairs take their
// odd pixels' sources. Ragged ends and groups whose windows would leave the
// planes go to falldownRunRange. Where input 0's chroma is restaged as
// pairs (effects/falldownPairsAvx2.cpp), a line's groups read those instead.
#include "effects/falldownKernels.h"
#include "yuv8/yuv8Cpu.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>
#include <stdlib.h>

namespace {

// The low bytes of eight 32-bit values.
inline void falldownStoreLowBytes(uint8_t* dst, __m256i values) {
  const __m256i lowBytes = _mm256_shuffle_epi8(
      values, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8,
                               12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
  const __m256i together =
      _mm256_permutevar8x32_epi32(lowBytes, _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(together));
}

}  // namespace

// Eight columns at a time, the last few as the plain kernel does them.
void falldownFillColumnsAvx2(const FalldownMotion& m, int32_t W, int32_t srcWidth, bool rightHinge,
                             int32_t from, const FalldownColumns& c) {
  const __m256i S = _mm256_set1_epi32(m.S), C = _mm256_set1_epi32(m.C);
  const __m256i width = _mm256_set1_epi32(W), stride = _mm256_set1_epi32(srcWidth);
  const __m256i iota =
      _mm256_add_epi32(_mm256_set1_epi32(from), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  __m256i hinged = rightHinge ? _mm256_sub_epi32(width, iota) : iota;
  const __m256i step = _mm256_set1_epi32(rightHinge ? -8 : 8);
  int32_t x = from;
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
  falldownFillColumnsC(m, W, srcWidth, rightHinge, x, c);
}

namespace {

// falldownNarrowLinear for four lines at once, with K nonzero and D = T - E.
// D / K is whole or at least 1/1024 from a whole number (see
// falldownFloorWithin) and D * (1 / K) within 2^-20 of it, so rounding the
// latter toward the bound can only miss by one at a whole quotient, which
// one whole product settles. The quotient is clamped first to
// -2.5..W + 2.5: beyond those only the side matters.
inline void falldownNarrowFour(__m256d D, int32_t K, bool fromRight, int32_t W, bool atLeast,
                               __m128i* start, __m128i* end) {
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
int32_t falldownCoveredRunsFour(const FalldownMotion& m, const ImageArea* area, bool right,
                                FalldownLine* lines) {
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
  return dy;
}

inline __m256i falldownTwoWindows(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// The 16 bytes of a table from column g, less `least` (their differences
// are small).
inline __m128i falldownRelative(const uint8_t* table, int32_t g, int32_t least) {
  return _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + g)),
                      _mm_set1_epi8(static_cast<char>(least)));
}

inline void falldownStore16(uint8_t* dst, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
}

// The group of columns g..g + 15 of lines of the given parity.
void falldownPlanGroup(const FalldownColumns& c, int32_t parity, int32_t srcWidth, int32_t g,
                       FalldownGroup* group) {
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
void falldownPlanPhases(FalldownColumns* c, int32_t H, int32_t srcWidth) {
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

inline __m256i falldownBothHalves(const uint8_t* bytes) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// Where each odd pixel's chroma lies, given where the window of its half
// starts within its 16-aligned chroma group: `pick` the byte in its group
// (U in bytes 0..7 of a half, V in 8..15), inSecond set where that group is
// the second one.
inline void falldownChromaPicks(__m256i columnOdd, __m256i startInGroup, __m256i* pick,
                                __m256i* inSecond) {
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
bool falldownGroupWindows(const FalldownPlanes& p, const FalldownLine& line, int32_t g,
                          const FalldownGroup& group) {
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

// The line's run: its whole groups with the windows, the rest with byte copies.
void falldownLineRunWindows(const FalldownPlanes& p, const FalldownColumns& c,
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

}  // namespace

void falldownFindRunsAvx2(const FalldownMotion& m, const ImageArea* area, bool rightHinge,
                          FalldownLine* lines) {
  for (int32_t dy = falldownCoveredRunsFour(m, area, rightHinge, lines); dy < area->height; ++dy) {
    lines[dy].run = falldownCoveredRun(m, area, dy, rightHinge);
  }
}

// The groups of every line planned by phase and parity, then input 0's
// chroma pairs for them where they can be had.
void falldownStageAvx2(FalldownColumns* c, const FalldownPlanes& p, int32_t H) {
  falldownPlanPhases(c, H, p.srcWidth);
  falldownMakePairs(p, c, H);
}

void falldownDrawRunAvx2(const FalldownPlanes& p, const FalldownColumns& c,
                         const FalldownLine& line) {
  if (line.run.end > line.run.start) falldownLineRunWindows(p, c, line);
}
#endif
