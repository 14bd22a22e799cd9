// Fall-down's chroma pairs for the AVX2 line kernel (effects/falldownAvx2.cpp).
#include "effects/falldownKernels.h"
#include "yuv8/yuv8Cpu.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>
#include <stddef.h>
#include <stdlib.h>

// Where a planned group's windows start, from a line's base: its luma
// window at base + luma, its pair window, for a line whose base is b mod 2,
// at the line's first pair (base - b) + chroma[b] (see FalldownPairs).
struct FalldownPairedGroup {
  int32_t luma;
  int32_t chroma[2];
};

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
// pixels of other lines. It heads the block that holds them all.
struct FalldownPairs {
  const uint8_t* bytes;
  int32_t at, skew, stride;
  const FalldownPairedGroup* groups[16][2];
  const uint8_t* controls[16][2];
  int32_t lines[16][2];
};

namespace {

const int32_t falldownPairsMostLines = 10, falldownControlBytes = 32;
// Bytes a line of the pairs has before and after its columns: the copy
// writes whole chroma groups, up to 14 bytes early and 31 late.
const int32_t falldownPairsLead = 16, falldownPairsTail = 32;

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
void falldownCopyPairs(const FalldownPlanes& p, int32_t a0, int32_t a1, uint8_t* dst) {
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
void falldownPairControls(const FalldownGroup& group, int32_t lines, int32_t skew,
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

// The source lines the groups of each phase and parity take from the
// pairs (0 where they take none), the bytes of all their controls and the
// number of such groups.
void falldownPairsLines(const FalldownColumns& c, int32_t (*lines)[2], uint32_t* controlBytes,
                        uint32_t* groups) {
  *controlBytes = *groups = 0;
  for (int32_t from = 0; from < 16; ++from) {
    for (int32_t parity = 0; parity < 2; ++parity) {
      const FalldownPhase& phase = c.phases[from];
      const int32_t most = phase.groups[parity] ? phase.mostLines[parity] : 0;
      lines[from][parity] = most <= falldownPairsMostLines ? most : 0;
      if (lines[from][parity] == 0) continue;
      *controlBytes += static_cast<uint32_t>(phase.count[parity] * 2 * most * falldownControlBytes);
      *groups += static_cast<uint32_t>(phase.count[parity]);
    }
  }
}

// Every planned group's window starts and controls, from `paired` and
// `controls` on.
void falldownPairsGroups(const FalldownColumns& c, uint8_t* controls, FalldownPairedGroup* paired,
                         FalldownPairs* pairs) {
  for (int32_t from = 0; from < 16; ++from) {
    for (int32_t parity = 0; parity < 2; ++parity) {
      const int32_t lines = pairs->lines[from][parity];
      pairs->controls[from][parity] = controls;
      pairs->groups[from][parity] = paired;
      if (lines == 0) continue;
      const FalldownGroup* const groups = c.phases[from].groups[parity];
      for (int32_t i = 0; i < c.phases[from].count[parity]; ++i) {
        falldownPairControls(groups[i], lines, pairs->skew, paired++, controls);
        controls += 2 * lines * falldownControlBytes;
      }
    }
  }
}

}  // namespace

// The chroma pairs, window starts and shuffle controls for the field's
// planned groups (see FalldownPairs), in one block headed by them; none
// when they are not to be had (input 0's width odd, groups of more than
// ten source lines, no planned groups in a run) or there is no memory for
// them.
bool falldownMakePairs(const FalldownPlanes& p, FalldownColumns* c, int32_t H) {
  if ((p.srcWidth & 1) != 0) return false;
  FalldownPairs made;
  uint32_t allControlBytes, allGroups;
  falldownPairsLines(*c, made.lines, &allControlBytes, &allGroups);
  int32_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  if (!falldownPairsReach(*c, H, p.srcWidth, made.lines, &firstRow, &lastRow, &firstColumn,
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
  // The controls start on a 32-byte boundary after the head, so that no
  // load of one straddles two cache lines.
  const uint32_t head = sizeof(FalldownPairs);
  uint8_t* block = static_cast<uint8_t*>(malloc(head + falldownControlBytes + allControlBytes +
                                                static_cast<uint32_t>(rows * stride) +
                                                allGroups * sizeof(FalldownPairedGroup)));
  if (!block) return false;
  uint8_t* controls = block + head;
  controls += (falldownControlBytes - (reinterpret_cast<uintptr_t>(controls) & 31u)) & 31u;
  uint8_t* bytes = controls + allControlBytes;
  made.bytes = bytes;
  made.at = falldownPairsLead - firstRow * stride - c0;
  made.skew = stride - p.srcWidth;
  made.stride = stride;
  falldownPairsGroups(*c, controls, reinterpret_cast<FalldownPairedGroup*>(bytes + rows * stride),
                      &made);
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    const int32_t a0 = r * p.srcWidth + c0;
    falldownCopyPairs(p, a0, a0 + width, bytes + (r - firstRow) * stride + falldownPairsLead);
  }
  *reinterpret_cast<FalldownPairs*>(block) = made;
  c->pairs = reinterpret_cast<FalldownPairs*>(block);
  return true;
}

namespace {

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
void falldownGroupsPaired(const FalldownPairedRun& run) {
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
    __m256i bytes = _mm256_shuffle_epi8(_mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(uv),
                                                            reinterpret_cast<const __m128i*>(y)),
                                        _mm256_load_si256(control));
#pragma GCC unroll 10
    for (int32_t i = 1; i < lines; ++i) {
      bytes = _mm256_or_si256(
          bytes, _mm256_shuffle_epi8(
                     _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(uv + i * stride),
                                         reinterpret_cast<const __m128i*>(y + i * srcWidth)),
                     _mm256_load_si256(control + i)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dstChroma), _mm256_extracti128_si256(bytes, 1));
    control += 2 * lines;
    dst += 16;
    dstChroma += 16;
  }
}

// falldownGroupsPaired for groups of `lines` (1..most) source lines.
template <int32_t most>
void falldownGroupsPairedUpTo(int32_t lines, const FalldownPairedRun& run) {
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
}  // namespace

bool falldownLineGroupsPaired(const FalldownPlanes& p, const FalldownColumns& c,
                              const FalldownLine& line, const FalldownGroup* first, int32_t g0,
                              int32_t count) {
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
#endif
