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

// Windows of 16 bytes a chunk may read before it is copied byte by byte.
const int32_t kMostWindows = 4;

// Sets the chunk's windows and offsets for the 16 source bytes `from`. The
// windows end at the highest byte, so a replay never reads past a byte the
// row needs.
void planChunk(Yuv8GatherChunk* c, int32_t dst, const int32_t* from) {
  int32_t lo = from[0], hi = from[0];
  bool contiguous = true;
  for (int32_t i = 1; i < 16; ++i) {
    lo = minimum(lo, from[i]);
    hi = maximum(hi, from[i]);
    contiguous = contiguous && from[i] == from[0] + i;
  }
  const int32_t windows = (hi - lo + 16) / 16;
  c->dst = dst;
  c->windows = static_cast<uint8_t>(windows > kMostWindows ? 0 : windows);
  c->contiguous = contiguous ? 1 : 0;
  c->src = c->windows ? hi - 16 * windows + 1 : 0;
  for (int32_t i = 0; i < 16; ++i) {
    c->offset[i] = static_cast<uint8_t>(c->windows ? from[i] - c->src : 0);
  }
}

// Lowest source byte the chunks' windows read (0 when none reads any).
int32_t lowestRead(const Yuv8GatherChunk* chunks, int32_t count) {
  int32_t lowest = 0;
  bool any = false;
  for (int32_t k = 0; k < count; ++k) {
    if (!chunks[k].windows) continue;
    lowest = any ? minimum(lowest, chunks[k].src) : chunks[k].src;
    any = true;
  }
  return lowest;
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
  p->lumaChunks = 0;
  if (n < 16) return;
  for (int32_t k = 0; k * 16 < n; ++k) {
    const int32_t x = minimum(lo + 16 * k, lo + n - 16);
    for (int32_t i = 0; i < 16; ++i) from[i] = lumaSource(p, x + i);
    planChunk(&p->luma[p->lumaChunks++], x, from);
  }
  p->lowestLumaRead = lowestRead(p->luma, p->lumaChunks);
}

// The source pixel whose chroma ends in each destination pair (its last
// writer), and a chunk for every whole group of 8 such pairs.
void planChroma(Yuv8MappedRowPlan* p) {
  const int32_t lo = lowestPixel(p), hi = lo + p->count - 1;
  p->firstPair = lo >> 1;
  p->endPairs = (hi >> 1) + 1;
  for (int32_t q = p->firstPair; q < p->endPairs; ++q) {
    const int32_t x = p->step > 0 ? minimum(2 * q + 1, hi) : maximum(2 * q, lo);
    p->pairSource[q - p->firstPair] = lumaSource(p, x);
  }
  p->fullPairs = (p->firstPair + 7) & ~7;
  const int32_t fullEnd = p->endPairs & ~7;
  p->chromaChunks = fullEnd > p->fullPairs ? (fullEnd - p->fullPairs) / 8 : 0;
  if (!p->chromaChunks) p->fullPairs = p->endPairs;
  int32_t from[16];
  for (int32_t k = 0; k < p->chromaChunks; ++k) {
    const int32_t q0 = p->fullPairs + 8 * k;
    for (int32_t i = 0; i < 8; ++i) {
      from[i] = yuv8PairOffset(p->pairSource[q0 + i - p->firstPair]);
      from[i + 8] = from[i] + 8;
    }
    planChunk(&p->chroma[k], yuv8PairIndexOffset(q0), from);
  }
  p->lowestChromaRead = lowestRead(p->chroma, p->chromaChunks);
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
    memcpy(d, r.src + s, 16);
    return;
  }
  for (int32_t i = 0; i < 16; ++i) d[i] = r.src[s + c.offset[i]];
}

// A luma chunk too wide for windows, pixel by pixel.
void lumaChunkByPixel(const Replay& r, const Yuv8GatherChunk& c) {
  for (int32_t i = 0; i < 16; ++i) {
    r.dst[r.dstShift + c.dst + i] = r.src[r.srcShift + lumaSource(r.plan, c.dst + i)];
  }
}

// Pairs q0..q1 - 1 from their last writers; src and dst are the chroma
// planes, the row's shifts whole groups.
void pairsByPixel(const Replay& r, int32_t q0, int32_t q1) {
  const Yuv8MappedRowPlan* p = r.plan;
  for (int32_t q = q0; q < q1; ++q) {
    const int32_t s = r.srcShift + yuv8PairOffset(p->pairSource[q - p->firstPair]);
    const int32_t d = r.dstShift + yuv8PairIndexOffset(q);
    r.dst[d] = r.src[s];
    r.dst[d + 8] = r.src[s + 8];
  }
}

void replayLumaPlain(const Replay& r) {
  const Yuv8MappedRowPlan* p = r.plan;
  if (!p->lumaChunks) {
    for (int32_t j = 0; j < p->count; ++j) {
      r.dst[r.dstShift + p->dstFirst + j * p->step] = r.src[r.srcShift + p->source[j]];
    }
    return;
  }
  for (int32_t k = 0; k < p->lumaChunks; ++k) {
    if (p->luma[k].windows) {
      gatherPlain(r, p->luma[k]);
    } else {
      lumaChunkByPixel(r, p->luma[k]);
    }
  }
}

void replayChromaPlain(const Replay& r) {
  const Yuv8MappedRowPlan* p = r.plan;
  const int32_t fullEnd = p->fullPairs + 8 * p->chromaChunks;
  pairsByPixel(r, p->firstPair, p->fullPairs);
  for (int32_t k = 0; k < p->chromaChunks; ++k) {
    if (p->chroma[k].windows) {
      gatherPlain(r, p->chroma[k]);
    } else {
      pairsByPixel(r, p->fullPairs + 8 * k, p->fullPairs + 8 * k + 8);
    }
  }
  pairsByPixel(r, fullEnd, p->endPairs);
}

#ifdef VX_ROW_SHUFFLE
// Each window supplies the lanes whose offset falls into it; pshufb zeroes
// the lanes whose selector has its top bit set.
__attribute__((target("ssse3"))) inline void gatherShuffled(const Replay& r,
                                                            const Yuv8GatherChunk& c) {
  const uint8_t* s = r.src + r.srcShift + c.src;
  __m128i* d = reinterpret_cast<__m128i*>(r.dst + r.dstShift + c.dst);
  if (c.contiguous) {
    _mm_storeu_si128(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    return;
  }
  const __m128i fifteen = _mm_set1_epi8(15), sixteen = _mm_set1_epi8(16);
  __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.offset));
  __m128i gathered = _mm_setzero_si128();
  for (int32_t w = 0; w < c.windows; ++w) {
    const __m128i pick = _mm_or_si128(lane, _mm_cmpgt_epi8(lane, fifteen));
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * w));
    gathered = _mm_or_si128(gathered, _mm_shuffle_epi8(window, pick));
    lane = _mm_sub_epi8(lane, sixteen);
  }
  _mm_storeu_si128(d, gathered);
}

__attribute__((target("ssse3"))) void replayLumaShuffled(const Replay& r) {
  const Yuv8MappedRowPlan* p = r.plan;
  for (int32_t k = 0; k < p->lumaChunks; ++k) {
    if (p->luma[k].windows) {
      gatherShuffled(r, p->luma[k]);
    } else {
      lumaChunkByPixel(r, p->luma[k]);
    }
  }
}

__attribute__((target("ssse3"))) void replayChromaShuffled(const Replay& r) {
  const Yuv8MappedRowPlan* p = r.plan;
  const int32_t fullEnd = p->fullPairs + 8 * p->chromaChunks;
  pairsByPixel(r, p->firstPair, p->fullPairs);
  for (int32_t k = 0; k < p->chromaChunks; ++k) {
    if (p->chroma[k].windows) {
      gatherShuffled(r, p->chroma[k]);
    } else {
      pairsByPixel(r, p->fullPairs + 8 * k, p->fullPairs + 8 * k + 8);
    }
  }
  pairsByPixel(r, fullEnd, p->endPairs);
}
#endif

// The windows start up to 15 bytes before the lowest byte a row needs; a
// row too close to the start of the buffer is replayed byte by byte.
void replayLuma(const Replay& r) {
#ifdef VX_ROW_SHUFFLE
  if (r.plan->shuffle && r.plan->lumaChunks && r.srcShift + r.plan->lowestLumaRead >= 0) {
    replayLumaShuffled(r);
    return;
  }
#endif
  replayLumaPlain(r);
}

void replayChroma(const Replay& r) {
#ifdef VX_ROW_SHUFFLE
  if (r.plan->shuffle && r.srcShift + r.plan->lowestChromaRead >= 0) {
    replayChromaShuffled(r);
    return;
  }
#endif
  replayChromaPlain(r);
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
  replayLuma({plan, src, srcShift, dst, dstShift});
  // The chroma chunks hold offsets of the planned row: they fit a row whose
  // shifts are whole groups of 16 pixels. Other rows pair their pixels
  // differently and take the last-writer rule pixel by pixel.
  if (((srcShift | dstShift) & 15) == 0) {
    replayChroma({plan, src + srcPlane, srcShift, dst + dstPlane, dstShift});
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
