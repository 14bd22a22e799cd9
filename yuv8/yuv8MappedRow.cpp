#include "yuv8/yuv8MappedRow.h"

#include <string.h>

#include "yuv8/yuv8PairRun.h"
#include "yuv8/yuv8RowReplay.h"
#include "yuv8/yuv8fastcopyline.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A run of mapped pixels without skips: destination pixels d0, d0 +- 1, ...
// take source pixels srcShift + index[j].
struct MappedRun {
  const uint8_t* src;
  const uint8_t* srcChroma;
  int32_t srcShift;
  const int32_t* index;
  uint8_t* dst;
  uint8_t* dstChroma;
  int32_t d0, n, step;
};

inline void copyMappedPair(const MappedRun& r, int32_t j, int32_t d) {
  const int32_t s = yuv8PairOffset(r.srcShift + r.index[j]), c = yuv8PairOffset(d);
  r.dstChroma[c] = r.srcChroma[s];
  r.dstChroma[c + 8] = r.srcChroma[s + 8];
}

void copyRunLuma(const MappedRun& r) {
  for (int32_t j = 0; j < r.n; ++j) r.dst[r.d0 + j * r.step] = r.src[r.srcShift + r.index[j]];
}

// Each destination pair from the last pixel written into it. Left to right
// that is its odd pixel, or the run's last pixel when that is even; right to
// left its even pixel, or the run's last (leftmost) pixel when that is odd.
void copyRunChroma(const MappedRun& r) {
  const int32_t last = r.d0 + (r.n - 1) * r.step;
  const int32_t wanted = r.step > 0 ? 1 : 0;
  for (int32_t j = (r.d0 & 1) == wanted ? 0 : 1; j < r.n; j += 2) {
    copyMappedPair(r, j, r.d0 + j * r.step);
  }
  if ((last & 1) != wanted) copyMappedPair(r, r.n - 1, last);
}

int32_t minimum(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t maximum(int32_t a, int32_t b) { return a > b ? a : b; }

const uint8_t kUnwritten = YUV8_UNWRITTEN_LANE;

// The offsets of the source bytes `from` from the chunk's windows' start,
// kUnwritten for the lanes not written (all of them when the chunk has no
// windows).
void setOffsets(Yuv8GatherChunk* c, const int32_t* from) {
  if (!c->windows) {
    memset(c->offset, kUnwritten, sizeof c->offset);
    return;
  }
#if defined(__SSE2__)
  // Written lanes lie 0..127 bytes into the windows and unwritten ones are
  // negative: with their sign ORed in they are -1, which both saturating
  // packs keep (0xFF).
  const __m128i start = _mm_set1_epi32(c->src);
  __m128i lanes[4];
  for (int32_t k = 0; k < 4; ++k) {
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * k));
    lanes[k] = _mm_or_si128(_mm_sub_epi32(f, start), _mm_srai_epi32(f, 31));
  }
  const __m128i offsets =
      _mm_packs_epi16(_mm_packs_epi32(lanes[0], lanes[1]), _mm_packs_epi32(lanes[2], lanes[3]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c->offset), offsets);
#else
  for (int32_t i = 0; i < 16; ++i) {
    c->offset[i] = from[i] >= 0 ? static_cast<uint8_t>(from[i] - c->src) : kUnwritten;
  }
#endif
}

// Sets the chunk for the 16 source bytes `from` (negative: lane not
// written). Its windows end at the highest byte, so a replay never reads
// past a byte the row needs; a chunk whose bytes lie further apart than
// four windows is copied pixel by pixel.
void planChunk(Yuv8GatherChunk* c, int32_t dst, const int32_t* from) {
  // Branch-free over the lanes: as unsigned, an unwritten lane lies above
  // every written one, as signed below.
  uint32_t lowest = 0xFFFFFFFFu, unwritten = 0, apart = 0;
  int32_t highest = -1;
  for (int32_t i = 0; i < 16; ++i) {
    const uint32_t u = static_cast<uint32_t>(from[i]);
    lowest = u < lowest ? u : lowest;
    highest = from[i] > highest ? from[i] : highest;
    unwritten |= u;
    apart |= u ^ static_cast<uint32_t>(from[0] + i);
  }
  const bool written = highest >= 0, partial = (unwritten >> 31) != 0;
  const int32_t lo = written ? static_cast<int32_t>(lowest) : 0, hi = written ? highest : 0;
  const int32_t span = hi - lo + 1;
  c->dst = dst;
  c->windows = static_cast<uint8_t>(span <= 16    ? 1
                                    : span <= 32  ? 2
                                    : span <= 64  ? 4
                                    : span <= 128 ? 8
                                                  : 0);
  c->contiguous = apart == 0 && !partial ? 1 : 0;
  c->partial = partial ? 1 : 0;
  c->reserved = 0;
  c->src = c->windows ? hi - 16 * c->windows + 1 : 0;
  setOffsets(c, from);
}

void swapChunks(Yuv8GatherChunk* a, Yuv8GatherChunk* b) {
  const Yuv8GatherChunk t = *a;
  *a = *b;
  *b = t;
}

// Moves the chunks [from, count) that are whole and read `windows` windows
// to the front of that range; returns how many there are.
int32_t gatherKind(Yuv8GatherChunk* chunks, int32_t from, int32_t count, int32_t windows) {
  int32_t kept = from;
  for (int32_t k = from; k < count; ++k) {
    if (chunks[k].windows == windows && !chunks[k].partial) swapChunks(&chunks[k], &chunks[kept++]);
  }
  return kept - from;
}

// Orders the chunks by kind (a replay walks each kind in its own loop) and
// finds the lowest byte their windows read.
void countChunks(Yuv8GatherChunk* chunks, int32_t count, Yuv8GatherCounts* counts) {
  counts->chunks = count;
  int32_t sorted = 0;
  for (int32_t kind = 0; kind < 4; ++kind) {
    counts->windows[kind] = gatherKind(chunks, sorted, count, 1 << kind);
    sorted += counts->windows[kind];
  }
  counts->lowestRead = 0;
  bool any = false;
  for (int32_t k = 0; k < count; ++k) {
    if (!chunks[k].windows) continue;
    counts->lowestRead = any ? minimum(counts->lowestRead, chunks[k].src) : chunks[k].src;
    any = true;
  }
}

int32_t lowestPixel(const Yuv8MappedRowPlan* p) {
  return p->step > 0 ? p->dstFirst : p->dstFirst - (p->count - 1);
}

int32_t lumaSource(const Yuv8MappedRowPlan* p, int32_t x) {
  return p->source[(x - p->dstFirst) * p->step];
}

// The source pixels of the `lanes` luma pixels from x: a run going right
// holds them in a row; for one going left they are put into `reversed`.
const int32_t* lumaSources(const Yuv8MappedRowPlan* p, int32_t x, int32_t lanes,
                           int32_t* reversed) {
  if (p->step > 0) return &p->source[x - p->dstFirst];
  for (int32_t i = 0; i < lanes; ++i) reversed[i] = lumaSource(p, x + i);
  return reversed;
}

// Luma pixels [x0, x1) in chunks of 16 destination bytes from x0; a chunk
// that would pass the run's right end ends there instead and overlaps the
// one before (both write the same bytes). Runs under 16 pixels have none.
void planLumaChunks(Yuv8MappedRowPlan* p, int32_t x0, int32_t x1, int32_t* count) {
  const int32_t end = lowestPixel(p) + p->count;
  if (p->count < 16) return;
  int32_t reversed[16];
  for (int32_t x = x0; x < x1; x += 16) {
    const int32_t at = minimum(x, end - 16);
    planChunk(&p->luma[(*count)++], at, lumaSources(p, at, 16, reversed));
  }
}

// Luma in 16-byte chunks from the run's left end.
void planLuma(Yuv8MappedRowPlan* p) {
  const int32_t lo = lowestPixel(p);
  int32_t count = 0;
  planLumaChunks(p, lo, lo + p->count, &count);
  countChunks(p->luma, count, &p->lumaCounts);
}

// The source bytes of the 16 bytes of chroma group g (8 U, then 8 V), -1
// for the pairs the run does not touch.
void groupSources(const Yuv8MappedRowPlan* p, int32_t g, int32_t* from) {
#if defined(__SSE2__)
  // A group the run covers whole: yuv8PairOffset of its 8 pairs' sources, 4
  // at a time.
  if (8 * g >= p->firstPair && 8 * g + 8 <= p->endPairs) {
    const int32_t* pixel = p->pairSource + (8 * g - p->firstPair);
    const __m128i seven = _mm_set1_epi32(7), eight = _mm_set1_epi32(8);
    for (int32_t h = 0; h < 8; h += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + h));
      const __m128i u = _mm_add_epi32(_mm_slli_epi32(_mm_srai_epi32(s, 4), 4),
                                      _mm_and_si128(_mm_srai_epi32(s, 1), seven));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(from + h), u);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(from + 8 + h), _mm_add_epi32(u, eight));
    }
    return;
  }
#endif
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t q = 8 * g + i;
    const bool touched = q >= p->firstPair && q < p->endPairs;
    from[i] = touched ? yuv8PairOffset(p->pairSource[q - p->firstPair]) : -1;
    from[i + 8] = touched ? from[i] + 8 : -1;
  }
}

// The source pairs the chroma chunks take, and the bytes their windows
// and those pairs' groups span.
void findChromaReads(Yuv8MappedRowPlan* p) {
  Yuv8ChromaReads* reads = &p->chromaReads;
  const int32_t pairs = p->endPairs - p->firstPair;
  reads->firstPair = reads->lastPair = p->pairSource[0] >> 1;
  for (int32_t k = 1; k < pairs; ++k) {
    reads->firstPair = minimum(reads->firstPair, p->pairSource[k] >> 1);
    reads->lastPair = maximum(reads->lastPair, p->pairSource[k] >> 1);
  }
  reads->first = 16 * (reads->firstPair >> 3);
  reads->end = 16 * (reads->lastPair >> 3) + 16;
  for (int32_t k = 0; k < p->chromaCounts.chunks; ++k) {
    const Yuv8GatherChunk& c = p->chroma[k];
    if (!c.windows) continue;
    reads->first = minimum(reads->first, c.src);
    reads->end = maximum(reads->end, c.src + 16 * c.windows);
  }
}

// The source pixel whose chroma ends in each destination pair (its last
// writer), and a chunk for every group of 8 pairs the run touches.
void planChroma(Yuv8MappedRowPlan* p) {
  const int32_t lo = lowestPixel(p), hi = lo + p->count - 1;
  p->firstPair = lo >> 1;
  p->endPairs = (hi >> 1) + 1;
  // Run pixel j lies at dstFirst + j * step.
  const int32_t pairs = p->endPairs - p->firstPair, last = p->count - 1;
  if (p->step > 0) {
    const int32_t j0 = 2 * p->firstPair + 1 - p->dstFirst;
    for (int32_t k = 0; k < pairs; ++k) p->pairSource[k] = p->source[minimum(j0 + 2 * k, last)];
  } else {
    const int32_t j0 = p->dstFirst - 2 * p->firstPair;
    for (int32_t k = 0; k < pairs; ++k) p->pairSource[k] = p->source[minimum(j0 - 2 * k, last)];
  }
  const int32_t firstGroup = p->firstPair >> 3, endGroups = ((p->endPairs - 1) >> 3) + 1;
  int32_t from[16];
  int32_t count = 0;
  for (int32_t g = firstGroup; g < endGroups; ++g) {
    groupSources(p, g, from);
    planChunk(&p->chroma[count++], 16 * g, from);
  }
  countChunks(p->chroma, count, &p->chromaCounts);
  findChromaReads(p);
}

// The replays run up to AVX2; outside x86 they go byte by byte.
int32_t replayLevel() { return minimum(yuv8SimdLevel(), YUV8_SIMD_AVX2); }

// A whole chunk with one load and one store a byte and no test: the bytes
// of yuv8GatherPlain. The offsets are read first, as the stores may not
// touch them.
inline void gatherWhole(const uint8_t* s, const Yuv8GatherChunk& c, uint8_t* d) {
  if (c.contiguous) {
    memcpy(d, s + c.offset[0], 16);
    return;
  }
  uint8_t offset[16];
  memcpy(offset, c.offset, 16);
#pragma GCC unroll 16
  for (int32_t i = 0; i < 16; ++i) d[i] = s[offset[i]];
}

// Every chunk byte by byte, the whole ones (sorted first) without a test a
// byte: the replay of processors without byte shuffles. It reads only the
// bytes the chunks take, so it serves rows near the start of the buffer too.
void replayUnrolled(const Yuv8Replay& r, const Yuv8GatherChunk* chunks,
                    const Yuv8GatherCounts& counts, Yuv8ChunkByPixel* byPixel) {
  const int32_t whole = yuv8KindEnds(counts).eight;
  const uint8_t* s = r.src + r.srcShift;
  uint8_t* d = r.dst + r.dstShift;
  for (int32_t k = 0; k < whole; ++k) gatherWhole(s + chunks[k].src, chunks[k], d + chunks[k].dst);
  for (int32_t k = whole; k < counts.chunks; ++k) {
    if (chunks[k].windows) {
      yuv8GatherPlain(r, chunks[k]);
    } else {
      byPixel(r, chunks[k]);
    }
  }
}

const Yuv8ReplayKernels kPlainKernels = {replayUnrolled, replayUnrolled, 0};
#if defined(YUV8_CPU_DISPATCH)
const Yuv8ReplayKernels kSsse3Kernels = {yuv8ReplayShuffledSsse3, yuv8ReplayNearStartSsse3, 0};
const Yuv8ReplayKernels kAvx2Kernels = {yuv8ReplayWindowPairsAvx2, yuv8ReplayNearStartSsse3,
                                        yuv8ReplayBlockAvx2};
#endif

void lumaByPixel(const Yuv8Replay& r) {
  const Yuv8MappedRowPlan* p = r.plan;
  for (int32_t j = 0; j < p->count; ++j) {
    r.dst[r.dstShift + p->dstFirst + j * p->step] = r.src[r.srcShift + p->source[j]];
  }
}

inline void replayChroma(const Yuv8Replay& r) {
  yuv8ReplayChunks(r, r.plan->chroma, r.plan->chromaCounts, yuv8ChromaChunkByPair);
}

// Rows whose shifts are even but not whole groups move their pairs by part
// of a group. Their chunks replay between staging rows whose pairs sit as
// the planned row's do: the source pairs the chunks take are first moved
// into one that starts at the group of the chunks' first window, and the
// chunks write the destination's pairs into another, from which they are
// moved onto the row. Rows with odd shifts pair their pixels differently.
const int32_t kStagedSourceBytes = 8192 + 128;
const int32_t kStagedRowBytes = 16 * YUV8_ROW_PLAN_CHROMA_CHUNKS;

// yuv8CopyShiftedPairs at the plan's level.
void moveStagedPairs(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcEnd,
                     uint8_t* dst, int32_t q0, int32_t q1, int32_t shift) {
  yuv8CopyShiftedPairsAt(src, srcEnd, dst, q0, q1, shift, plan->level);
}

bool stagesChroma(const Yuv8MappedRowPlan* plan, int32_t srcShift, int32_t dstShift) {
  const Yuv8ChromaReads& reads = plan->chromaReads;
  return ((srcShift | dstShift) & 1) == 0 &&
         reads.end - 16 * (reads.first >> 4) <= kStagedSourceBytes;
}

// The source pairs the chunks take, from the chroma plane of srcPlane bytes
// onto a staging row whose byte 0 is the planned row's byte 16 * firstGroup.
// The window bytes around them are zeroed: the chunks read but never take
// them.
void stageSourcePairs(const Yuv8MappedRowPlan* plan, const uint8_t* srcChroma, int32_t srcPlane,
                      int32_t srcShift, int32_t firstGroup, uint8_t* row) {
  const Yuv8ChromaReads& reads = plan->chromaReads;
  const int32_t origin = 16 * firstGroup;
  memset(row, 0, static_cast<uint32_t>(16 * (reads.firstPair >> 3) + 16 - origin));
  const int32_t lastGroup = 16 * (reads.lastPair >> 3);
  memset(row + lastGroup - origin, 0, static_cast<uint32_t>(reads.end - lastGroup));
  moveStagedPairs(plan, srcChroma, srcPlane, row, reads.firstPair - origin / 2,
                  reads.lastPair - origin / 2, origin / 2 + srcShift / 2);
}

void copyStagedChroma(const Yuv8MappedRowPlan* plan, const uint8_t* srcChroma, int32_t srcPlane,
                      int32_t srcShift, uint8_t* dstChroma, int32_t dstShift) {
  uint8_t sourceRow[kStagedSourceBytes], destinationRow[kStagedRowBytes];
  Yuv8Replay r = {plan, srcChroma, srcShift, dstChroma, dstShift};
  if (srcShift & 15) {
    const int32_t firstGroup = plan->chromaReads.first >> 4;
    stageSourcePairs(plan, srcChroma, srcPlane, srcShift, firstGroup, sourceRow);
    r.src = sourceRow;
    r.srcShift = -16 * firstGroup;
  }
  if (!(dstShift & 15)) {
    replayChroma(r);
    return;
  }
  // The first and last groups' other pairs are read by partial chunks.
  const int32_t firstGroup = plan->firstPair >> 3, groups = ((plan->endPairs - 1) >> 3) + 1;
  memset(destinationRow, 0, 16);
  memset(destinationRow + 16 * (groups - 1 - firstGroup), 0, 16);
  r.dst = destinationRow;
  r.dstShift = -16 * firstGroup;
  replayChroma(r);
  const int32_t moved = dstShift / 2;
  moveStagedPairs(plan, destinationRow, kStagedRowBytes, dstChroma, plan->firstPair + moved,
                  plan->endPairs - 1 + moved, -moved - 8 * firstGroup);
}

}  // namespace

// Rows whose shifts are not whole groups pair their pixels differently: they
// stage their pairs, or take the last-writer rule pixel by pixel.
void yuv8ReplayChroma(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                      int32_t srcShift, uint8_t* dst, int32_t dstPlane, int32_t dstShift) {
  if (yuv8ChunksFitChroma(srcShift, dstShift)) {
    replayChroma({plan, src + srcPlane, srcShift, dst + dstPlane, dstShift});
    return;
  }
  if (stagesChroma(plan, srcShift, dstShift)) {
    copyStagedChroma(plan, src + srcPlane, srcPlane, srcShift, dst + dstPlane, dstShift);
    return;
  }
  const MappedRun run = {src,
                         src + srcPlane,
                         srcShift,
                         plan->source,
                         dst,
                         dst + dstPlane,
                         plan->dstFirst + dstShift,
                         plan->count,
                         plan->step};
  copyRunChroma(run);
}

namespace {

// yuv8CopyPlannedRow on each row of the block in turn, or the same bytes
// chunk by chunk over the rows where the level does that.
void copyBlock(const Yuv8RowBlock& b) {
  Yuv8BlockReplay* const block = yuv8ReplayKernelsAt(b.plan->level)->block;
  if (block && block(b)) return;
  for (int32_t r = 0; r < b.rows; ++r) {
    yuv8CopyPlannedRow(b.plan, b.src, b.srcPlane, b.srcShift[r], b.dst, b.dstPlane, b.dstShift[r]);
  }
}

}  // namespace

const Yuv8ReplayKernels* yuv8ReplayKernelsAt(int32_t level) {
#if defined(YUV8_CPU_DISPATCH)
  if (level >= YUV8_SIMD_AVX2) return &kAvx2Kernels;
  if (level >= YUV8_SIMD_SSSE3) return &kSsse3Kernels;
#endif
  (void)level;
  return &kPlainKernels;
}

void yuv8GatherPlain(const Yuv8Replay& r, const Yuv8GatherChunk& c) {
  const int32_t s = r.srcShift + c.src;
  uint8_t* d = r.dst + r.dstShift + c.dst;
  if (c.contiguous) {
    memcpy(d, r.src + s + c.offset[0], 16);
    return;
  }
  for (int32_t i = 0; i < 16; ++i) {
    if (c.offset[i] != kUnwritten) d[i] = r.src[s + c.offset[i]];
  }
}

void yuv8LumaChunkByPixel(const Yuv8Replay& r, const Yuv8GatherChunk& c) {
  for (int32_t i = 0; i < 16; ++i) {
    r.dst[r.dstShift + c.dst + i] = r.src[r.srcShift + lumaSource(r.plan, c.dst + i)];
  }
}

// Each pair from its last writer.
void yuv8ChromaChunkByPair(const Yuv8Replay& r, const Yuv8GatherChunk& c) {
  const Yuv8MappedRowPlan* p = r.plan;
  const int32_t q0 = c.dst >> 1;
  for (int32_t q = maximum(q0, p->firstPair); q < minimum(q0 + 8, p->endPairs); ++q) {
    const int32_t s = r.srcShift + yuv8PairOffset(p->pairSource[q - p->firstPair]);
    const int32_t d = r.dstShift + yuv8PairIndexOffset(q);
    r.dst[d] = r.src[s];
    r.dst[d + 8] = r.src[s + 8];
  }
}

// The windows start up to 127 bytes before the lowest byte a row needs; on
// a row too close to the start of the buffer the chunks whose windows would
// start before it go byte by byte.
void yuv8ReplayChunks(const Yuv8Replay& r, const Yuv8GatherChunk* chunks,
                      const Yuv8GatherCounts& counts, Yuv8ChunkByPixel* byPixel) {
  if (counts.chunks == 0) return;
  const Yuv8ReplayKernels* kernels = yuv8ReplayKernelsAt(r.plan->level);
  const bool nearStart = r.srcShift + counts.lowestRead < 0;
  (nearStart ? kernels->nearStart : kernels->whole)(r, chunks, counts, byPixel);
}

void yuv8ReplayLuma(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcShift,
                    uint8_t* dst, int32_t dstShift) {
  const Yuv8Replay luma = {plan, src, srcShift, dst, dstShift};
  if (plan->lumaCounts.chunks) {
    yuv8ReplayChunks(luma, plan->luma, plan->lumaCounts, yuv8LumaChunkByPixel);
  } else {
    lumaByPixel(luma);
  }
}

void yuv8CopyMappedRow(const uint8_t* src, int32_t srcPlane, int32_t srcShift,
                       const int32_t* srcIndex, uint8_t* dst, int32_t dstPlane, int32_t di,
                       int32_t step, int32_t count) {
  const int32_t dir = step > 0 ? 1 : -1;
  for (int32_t j = 0; j < count;) {
    if (srcIndex[j] < 0) {
      ++j;
      continue;
    }
    int32_t end = j + 1;
    while (end < count && srcIndex[end] >= 0) ++end;
    const MappedRun run = {src, src + srcPlane, srcShift,     srcIndex + j,
                           dst, dst + dstPlane, di + j * dir, end - j,
                           dir};
    copyRunLuma(run);
    copyRunChroma(run);
    j = end;
  }
}

int32_t yuv8PlanMappedRow(Yuv8MappedRowPlan* plan, const int32_t* srcIndex, int32_t srcBias,
                          int32_t di, int32_t step, int32_t count) {
  plan->count = 0;
  int32_t first = 0, last = count - 1;
  while (first <= last && srcIndex[first] < 0) ++first;
  while (last >= first && srcIndex[last] < 0) --last;
  const int32_t n = last - first + 1;
  if (n <= 0 || n > YUV8_ROW_PLAN_PIXELS) return 0;
  // Any skip inside the run shows in the sign of all the entries ORed.
  int32_t skips = 0;
  for (int32_t j = 0; j < n; ++j) {
    skips |= srcIndex[first + j];
    plan->source[j] = srcBias + srcIndex[first + j];
  }
  if (skips < 0) return 0;
  plan->step = step > 0 ? 1 : -1;
  plan->dstFirst = di + first * plan->step;
  plan->count = n;
  plan->level = replayLevel();
  planLuma(plan);
  planChroma(plan);
  return 1;
}

void yuv8CopyPlannedRow(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                        int32_t srcShift, uint8_t* dst, int32_t dstPlane, int32_t dstShift) {
  if (plan->count <= 0) return;
  yuv8ReplayLuma(plan, src, srcShift, dst, dstShift);
  yuv8ReplayChroma(plan, src, srcPlane, srcShift, dst, dstPlane, dstShift);
}

void yuv8CopyPlannedRows(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                         const int32_t* srcShifts, uint8_t* dst, int32_t dstPlane,
                         const int32_t* dstShifts, int32_t rows) {
  if (plan->count <= 0) return;
  for (int32_t first = 0; first < rows; first += YUV8_BLOCK_ROWS) {
    const Yuv8RowBlock block = {
        plan, src,      srcPlane,          srcShifts + first,
        dst,  dstPlane, dstShifts + first, minimum(YUV8_BLOCK_ROWS, rows - first)};
    copyBlock(block);
  }
}
