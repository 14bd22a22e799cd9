#include "yuv8/yuv8MappedRow.h"

#include <string.h>

#include "yuv8/yuv8fastcopyline.h"

// The library build for x86-64 replays plans with SSSE3 byte shuffles when
// the processor has them; the images (SSE2 only) and other targets replay
// them byte by byte.
#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#define VX_ROW_SHUFFLE 1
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

const uint8_t kUnwritten = 0xFF;

// Sets the chunk for the 16 source bytes `from` (-1: lane not written). Its
// windows end at the highest byte, so a replay never reads past a byte the
// row needs; a chunk whose bytes lie further apart than four windows is
// copied pixel by pixel.
void planChunk(Yuv8GatherChunk* c, int32_t dst, const int32_t* from) {
  int32_t lo = 0, hi = 0;
  bool written = false, partial = false, contiguous = true;
  for (int32_t i = 0; i < 16; ++i) {
    contiguous = contiguous && from[i] == from[0] + i;
    if (from[i] < 0) {
      partial = true;
      continue;
    }
    lo = written ? minimum(lo, from[i]) : from[i];
    hi = written ? maximum(hi, from[i]) : from[i];
    written = true;
  }
  const int32_t span = hi - lo + 1;
  c->dst = dst;
  c->windows = static_cast<uint8_t>(span <= 16    ? 1
                                    : span <= 32  ? 2
                                    : span <= 64  ? 4
                                    : span <= 128 ? 8
                                                  : 0);
  c->contiguous = contiguous && !partial ? 1 : 0;
  c->partial = partial ? 1 : 0;
  c->reserved = 0;
  c->src = c->windows ? hi - 16 * c->windows + 1 : 0;
  for (int32_t i = 0; i < 16; ++i) {
    c->offset[i] = c->windows && from[i] >= 0 ? static_cast<uint8_t>(from[i] - c->src) : kUnwritten;
  }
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

// Luma in chunks of 16 destination bytes from the run's left end; the last
// chunk ends on the run's right end and may overlap the one before (both
// write the same bytes there). Runs under 16 pixels have no chunk.
void planLuma(Yuv8MappedRowPlan* p) {
  const int32_t lo = lowestPixel(p), n = p->count;
  int32_t from[16];
  int32_t count = 0;
  for (int32_t k = 0; n >= 16 && k * 16 < n; ++k) {
    const int32_t x = minimum(lo + 16 * k, lo + n - 16);
    for (int32_t i = 0; i < 16; ++i) from[i] = lumaSource(p, x + i);
    planChunk(&p->luma[count++], x, from);
  }
  countChunks(p->luma, count, &p->lumaCounts);
}

// The source pixel whose chroma ends in each destination pair (its last
// writer), and a chunk for every group of 8 pairs the run touches.
void planChroma(Yuv8MappedRowPlan* p) {
  const int32_t lo = lowestPixel(p), hi = lo + p->count - 1;
  p->firstPair = lo >> 1;
  p->endPairs = (hi >> 1) + 1;
  for (int32_t q = p->firstPair; q < p->endPairs; ++q) {
    const int32_t x = p->step > 0 ? minimum(2 * q + 1, hi) : maximum(2 * q, lo);
    p->pairSource[q - p->firstPair] = lumaSource(p, x);
  }
  int32_t from[16];
  int32_t count = 0;
  for (int32_t q0 = p->firstPair & ~7; q0 < p->endPairs; q0 += 8) {
    for (int32_t i = 0; i < 8; ++i) {
      const int32_t q = q0 + i;
      const bool touched = q >= p->firstPair && q < p->endPairs;
      from[i] = touched ? yuv8PairOffset(p->pairSource[q - p->firstPair]) : -1;
      from[i + 8] = touched ? from[i] + 8 : -1;
    }
    planChunk(&p->chroma[count++], yuv8PairIndexOffset(q0), from);
  }
  countChunks(p->chroma, count, &p->chromaCounts);
}

int32_t processorShuffles() {
#ifdef VX_ROW_SHUFFLE
  return __builtin_cpu_supports("ssse3") ? 1 : 0;
#else
  return 0;
#endif
}

// One replay of a plan on one row: buffers with the row's shifts.
struct Replay {
  const Yuv8MappedRowPlan* plan;
  const uint8_t* src;
  int32_t srcShift;
  uint8_t* dst;
  int32_t dstShift;
};

void gatherPlain(const Replay& r, const Yuv8GatherChunk& c) {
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

// A luma chunk too wide for windows, pixel by pixel.
void lumaChunkByPixel(const Replay& r, const Yuv8GatherChunk& c) {
  for (int32_t i = 0; i < 16; ++i) {
    r.dst[r.dstShift + c.dst + i] = r.src[r.srcShift + lumaSource(r.plan, c.dst + i)];
  }
}

// The pairs of a chroma chunk too wide for windows, from their last writers;
// src and dst are the chroma planes, the row's shifts whole groups.
void chromaChunkByPair(const Replay& r, const Yuv8GatherChunk& c) {
  const Yuv8MappedRowPlan* p = r.plan;
  const int32_t q0 = c.dst >> 1;
  for (int32_t q = maximum(q0, p->firstPair); q < minimum(q0 + 8, p->endPairs); ++q) {
    const int32_t s = r.srcShift + yuv8PairOffset(p->pairSource[q - p->firstPair]);
    const int32_t d = r.dstShift + yuv8PairIndexOffset(q);
    r.dst[d] = r.src[s];
    r.dst[d + 8] = r.src[s + 8];
  }
}

typedef void ChunkByPixel(const Replay& r, const Yuv8GatherChunk& c);

void replayPlain(const Replay& r, const Yuv8GatherChunk* chunks, int32_t count,
                 ChunkByPixel* byPixel) {
  for (int32_t k = 0; k < count; ++k) {
    if (chunks[k].windows) {
      gatherPlain(r, chunks[k]);
    } else {
      byPixel(r, chunks[k]);
    }
  }
}

void lumaByPixel(const Replay& r) {
  const Yuv8MappedRowPlan* p = r.plan;
  for (int32_t j = 0; j < p->count; ++j) {
    r.dst[r.dstShift + p->dstFirst + j * p->step] = r.src[r.srcShift + p->source[j]];
  }
}

#ifdef VX_ROW_SHUFFLE
#define VX_SHUFFLES __attribute__((target("ssse3")))

// Lanes whose offset falls into window w (offset - 16w in 0..15) pick their
// byte; pshufb zeroes the lanes whose selector has its top bit set.
VX_SHUFFLES inline __m128i pickWindow(__m128i offset, const uint8_t* window) {
  const __m128i outside = _mm_cmpgt_epi8(offset, _mm_set1_epi8(15));
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window)),
                          _mm_or_si128(offset, outside));
}

VX_SHUFFLES inline __m128i gatherWindows(const uint8_t* s, __m128i offset, int32_t windows) {
  const __m128i sixteen = _mm_set1_epi8(16);
  __m128i gathered = pickWindow(offset, s);
  for (int32_t w = 1; w < windows; ++w) {
    offset = _mm_sub_epi8(offset, sixteen);
    gathered = _mm_or_si128(gathered, pickWindow(offset, s + 16 * w));
  }
  return gathered;
}

VX_SHUFFLES inline __m128i offsetsOf(const Yuv8GatherChunk& c) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.offset));
}

VX_SHUFFLES inline void storeChunk(const Replay& r, const Yuv8GatherChunk& c, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(r.dst + r.dstShift + c.dst), bytes);
}

// A partial chunk keeps the destination's bytes in its unwritten lanes
// (they lie in the same chroma group, inside the picture).
VX_SHUFFLES void gatherAny(const Replay& r, const Yuv8GatherChunk& c) {
  const __m128i offset = offsetsOf(c);
  __m128i bytes = gatherWindows(r.src + r.srcShift + c.src, offset, c.windows);
  if (c.partial) {
    __m128i* d = reinterpret_cast<__m128i*>(r.dst + r.dstShift + c.dst);
    const __m128i keep = _mm_cmpeq_epi8(offset, _mm_set1_epi8(-1));
    bytes = _mm_or_si128(_mm_andnot_si128(keep, bytes), _mm_and_si128(keep, _mm_loadu_si128(d)));
  }
  storeChunk(r, c, bytes);
}

// Chunks [k, end), all of kWindows windows.
template <int32_t kWindows>
VX_SHUFFLES inline void gatherKind(const uint8_t* s, uint8_t* d, const Yuv8GatherChunk* chunks,
                                   int32_t k, int32_t end) {
  for (; k < end; ++k) {
    const __m128i bytes = gatherWindows(s + chunks[k].src, offsetsOf(chunks[k]), kWindows);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + chunks[k].dst), bytes);
  }
}

VX_SHUFFLES void replayShuffled(const Replay& r, const Yuv8GatherChunk* chunks,
                                const Yuv8GatherCounts& counts, ChunkByPixel* byPixel) {
  const uint8_t* s = r.src + r.srcShift;
  uint8_t* d = r.dst + r.dstShift;
  const int32_t one = counts.windows[0], two = one + counts.windows[1];
  const int32_t four = two + counts.windows[2], eight = four + counts.windows[3];
  gatherKind<1>(s, d, chunks, 0, one);
  gatherKind<2>(s, d, chunks, one, two);
  gatherKind<4>(s, d, chunks, two, four);
  gatherKind<8>(s, d, chunks, four, eight);
  for (int32_t k = eight; k < counts.chunks; ++k) {
    if (chunks[k].windows) {
      gatherAny(r, chunks[k]);
    } else {
      byPixel(r, chunks[k]);
    }
  }
}

#endif

// The windows start up to 127 bytes before the lowest byte a row needs; a
// row too close to the start of the buffer is replayed byte by byte.
void replay(const Replay& r, const Yuv8GatherChunk* chunks, const Yuv8GatherCounts& counts,
            ChunkByPixel* byPixel) {
#ifdef VX_ROW_SHUFFLE
  if (r.plan->shuffle && r.srcShift + counts.lowestRead >= 0) {
    replayShuffled(r, chunks, counts, byPixel);
    return;
  }
#endif
  replayPlain(r, chunks, counts.chunks, byPixel);
}

}  // namespace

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
  for (int32_t j = 0; j < n; ++j) {
    if (srcIndex[first + j] < 0) return 0;
    plan->source[j] = srcBias + srcIndex[first + j];
  }
  plan->step = step > 0 ? 1 : -1;
  plan->dstFirst = di + first * plan->step;
  plan->count = n;
  plan->shuffle = processorShuffles();
  planLuma(plan);
  planChroma(plan);
  return 1;
}

void yuv8CopyPlannedRow(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                        int32_t srcShift, uint8_t* dst, int32_t dstPlane, int32_t dstShift) {
  if (plan->count <= 0) return;
  const Replay luma = {plan, src, srcShift, dst, dstShift};
  if (plan->lumaCounts.chunks) {
    replay(luma, plan->luma, plan->lumaCounts, lumaChunkByPixel);
  } else {
    lumaByPixel(luma);
  }
  // The chroma chunks hold offsets of the planned row: they fit a row whose
  // shifts are whole groups of 16 pixels. Other rows pair their pixels
  // differently and take the last-writer rule pixel by pixel.
  if (((srcShift | dstShift) & 15) == 0) {
    replay({plan, src + srcPlane, srcShift, dst + dstPlane, dstShift}, plan->chroma,
           plan->chromaCounts, chromaChunkByPair);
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
