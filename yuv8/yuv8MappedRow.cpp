#include "yuv8/yuv8MappedRow.h"

#include <string.h>

#include "yuv8/yuv8Cpu.h"
#include "yuv8/yuv8PairRun.h"
#include "yuv8/yuv8fastcopyline.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// x86 builds replay plans with SSSE3 or AVX2 byte shuffles when the
// processor has them, and x86-64 builds with AVX-512 byte permutes (their
// masks are 64 bits wide); other processors and targets replay them byte by
// byte.
#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>
#define VX_ROW_SHUFFLE 1
#define VX_SHUFFLES __attribute__((target("ssse3")))
#define VX_WINDOW_PAIRS __attribute__((target("avx2")))
#if defined(__x86_64__)
#define VX_ROW_PERMUTE 1
#define VX_PERMUTES __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#endif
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

// Wide chunks are planned only for the wide level, so with the processor's
// 512-bit instructions, 16 lanes at a time.
#ifdef VX_ROW_PERMUTE

// The lowest and highest source byte of some lanes (hi -1: none written).
struct SourceSpan {
  int32_t lo, hi;
};

VX_PERMUTES inline __mmask16 laneMask(int32_t lanes) {
  return static_cast<__mmask16>(lanes >= 16 ? 0xFFFF : (1u << lanes) - 1);
}

// The lowest and highest of 16 lowest and 16 highest values. GCC 12's
// reductions start from an undefined vector it then calls maybe
// uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
VX_PERMUTES inline SourceSpan fold(__m512i lo, __m512i hi) {
  return {_mm512_reduce_min_epi32(lo), _mm512_reduce_max_epi32(hi)};
}
#pragma GCC diagnostic pop

// The span of the written lanes among the first `lanes` of `from` (-1: not
// written).
VX_PERMUTES SourceSpan sourceSpan(const int32_t* from, int32_t lanes) {
  __m512i lo = _mm512_set1_epi32(0x7FFFFFFF), hi = _mm512_set1_epi32(-1);
  for (int32_t i = 0; i < lanes; i += 16) {
    const __mmask16 inside = laneMask(lanes - i);
    const __m512i f = _mm512_maskz_loadu_epi32(inside, from + i);
    const __mmask16 written = inside & _mm512_cmpge_epi32_mask(f, _mm512_setzero_si512());
    lo = _mm512_mask_min_epi32(lo, written, lo, f);
    hi = _mm512_mask_max_epi32(hi, written, hi, f);
  }
  return fold(lo, hi);
}

// Sets the wide chunk for the source bytes `from` of `lanes` destination
// bytes, which lie in `span`, less than two 64-byte windows apart. The
// windows end at the highest byte, so a replay never reads past a byte the
// row needs; `load` names the bytes from the lowest one read, all inside
// the picture. Unwritten lanes index byte 64.
VX_PERMUTES void planWide(Yuv8WideChunk* c, int32_t dst, const int32_t* from, int32_t lanes,
                          SourceSpan span) {
  const int32_t first = span.lo - (span.hi - 127);
  c->dst = dst;
  c->src = span.hi - 127;
  c->load[0] = first < 64 ? ~uint64_t{0} << first : 0;
  c->load[1] = ~uint64_t{0} << (first < 64 ? 0 : first - 64);
  c->store = 0;
  const __m512i src = _mm512_set1_epi32(c->src);
  for (int32_t i = 0; i < 64; i += 16) {
    const __mmask16 inside = i < lanes ? laneMask(lanes - i) : 0;
    const __m512i f = _mm512_maskz_loadu_epi32(inside, from + i);
    const __mmask16 written = inside & _mm512_cmpge_epi32_mask(f, _mm512_setzero_si512());
    const __m128i offsets = _mm512_maskz_cvtepi32_epi8(written, _mm512_sub_epi32(f, src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c->index + i),
                     _mm_mask_mov_epi8(_mm_set1_epi8(64), written, offsets));
    c->store |= static_cast<uint64_t>(written) << i;
  }
}

// Plans the widest wide chunk of 64, 32 or 16 lanes (all `available` lanes
// when they fit) whose sources lie less than two windows apart; returns its
// lanes, 0 when not even 16 lanes fit. A squeeze of up to 8:1 still fits
// 16 lanes.
VX_PERMUTES int32_t planWidest(Yuv8WideChunk* c, int32_t dst, const int32_t* from,
                               int32_t available) {
  int32_t tried = 0;
  for (int32_t lanes = 64; lanes >= 16; lanes /= 2) {
    const int32_t used = minimum(lanes, available);
    if (used == tried) continue;
    tried = used;
    const SourceSpan span = sourceSpan(from, used);
    if (span.hi < 0 || span.hi - span.lo >= 128) continue;
    planWide(c, dst, from, used, span);
    _mm256_zeroupper();
    return used;
  }
  _mm256_zeroupper();
  return 0;
}

#else

// Without the permutes no plan reaches the wide level.
int32_t planWidest(Yuv8WideChunk*, int32_t, const int32_t*, int32_t) { return 0; }

#endif

void swapChunks(Yuv8GatherChunk* a, Yuv8GatherChunk* b) {
  const Yuv8GatherChunk t = *a;
  *a = *b;
  *b = t;
}

// Puts the wide chunks that read only their second window first and finds
// the lowest window start.
void countWide(Yuv8WideChunk* chunks, int32_t count, Yuv8WideCounts* counts) {
  counts->chunks = count;
  counts->oneWindow = 0;
  counts->lowestRead = 0;
  for (int32_t k = 0; k < count; ++k) {
    counts->lowestRead = k ? minimum(counts->lowestRead, chunks[k].src) : chunks[k].src;
    if (chunks[k].load[0]) continue;
    const Yuv8WideChunk t = chunks[k];
    chunks[k] = chunks[counts->oneWindow];
    chunks[counts->oneWindow++] = t;
  }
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

// Luma from the run's left end: at the wide level in the widest wide
// chunks that fit, 16-byte chunks (copied pixel by pixel) where not even
// 16 pixels fit.
void planLuma(Yuv8MappedRowPlan* p) {
  const int32_t lo = lowestPixel(p), end = lo + p->count;
  int32_t count = 0, wide = 0;
  if (p->level < YUV8_REPLAY_WIDE) {
    planLumaChunks(p, lo, end, &count);
  } else {
    int32_t reversed[64];
    for (int32_t x = lo; x < end;) {
      const int32_t available = minimum(64, end - x);
      const int32_t* from = lumaSources(p, x, available, reversed);
      const int32_t lanes = planWidest(&p->wideLuma[wide], x, from, available);
      if (lanes) {
        ++wide;
        x += lanes;
        continue;
      }
      const int32_t narrow = minimum(16, end - x);
      planLumaChunks(p, x, x + narrow, &count);
      x += narrow;
    }
  }
  countChunks(p->luma, count, &p->lumaCounts);
  countWide(p->wideLuma, wide, &p->wideLumaCounts);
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
  for (int32_t k = 0; k < p->wideChromaCounts.chunks; ++k) {
    reads->first = minimum(reads->first, p->wideChroma[k].src);
    reads->end = maximum(reads->end, p->wideChroma[k].src + 128);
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
  // At the wide level up to four groups go to the widest wide chunk that
  // fits, a group that does not fit alone to a 16-byte chunk.
  const int32_t firstGroup = p->firstPair >> 3, endGroups = ((p->endPairs - 1) >> 3) + 1;
  const bool wideLevel = p->level >= YUV8_REPLAY_WIDE;
  int32_t from[64];
  int32_t count = 0, wide = 0;
  for (int32_t g = firstGroup; g < endGroups;) {
    const int32_t groups = wideLevel ? minimum(4, endGroups - g) : 1;
    for (int32_t k = 0; k < groups; ++k) groupSources(p, g + k, from + 16 * k);
    const int32_t lanes =
        wideLevel ? planWidest(&p->wideChroma[wide], 16 * g, from, 16 * groups) : 0;
    if (lanes) {
      ++wide;
      g += lanes / 16;
      continue;
    }
    planChunk(&p->chroma[count++], 16 * g, from);
    ++g;
  }
  countChunks(p->chroma, count, &p->chromaCounts);
  countWide(p->wideChroma, wide, &p->wideChromaCounts);
  findChromaReads(p);
}

int32_t processorLevel() {
#ifdef VX_ROW_PERMUTE
  if (yuv8CpuHas(YUV8_CPU_AVX512 | YUV8_CPU_AVX512VBMI)) return YUV8_REPLAY_WIDE;
#endif
#ifdef VX_ROW_SHUFFLE
  if (yuv8CpuHas(YUV8_CPU_SSSE3 | YUV8_CPU_AVX2)) return YUV8_REPLAY_WINDOW_PAIRS;
  if (yuv8CpuHas(YUV8_CPU_SSSE3)) return YUV8_REPLAY_SHUFFLES;
#endif
  return YUV8_REPLAY_BYTES;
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

// Wide chunks byte by byte, for the levels below the wide one.
inline void replayWidePlain(const Replay& r, const Yuv8WideChunk* chunks, int32_t count) {
  const uint8_t* s = r.src + r.srcShift;
  uint8_t* d = r.dst + r.dstShift;
  for (int32_t k = 0; k < count; ++k) {
    const Yuv8WideChunk& c = chunks[k];
    for (int32_t i = 0; i < 64; ++i) {
      if ((c.store >> i) & 1) d[c.dst + i] = s[c.src + c.index[i]];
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

// A whole chunk of one window has every offset below 16: one shuffle.
template <>
VX_SHUFFLES inline void gatherKind<1>(const uint8_t* s, uint8_t* d, const Yuv8GatherChunk* chunks,
                                      int32_t k, int32_t end) {
  for (; k < end; ++k) {
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + chunks[k].src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + chunks[k].dst),
                     _mm_shuffle_epi8(window, offsetsOf(chunks[k])));
  }
}

// The chunks that are not whole or do not fit windows, one at a time.
VX_SHUFFLES void replayRest(const Replay& r, const Yuv8GatherChunk* chunks, int32_t k,
                            int32_t count, ChunkByPixel* byPixel) {
  for (; k < count; ++k) {
    if (chunks[k].windows) {
      gatherAny(r, chunks[k]);
    } else {
      byPixel(r, chunks[k]);
    }
  }
}

// Where the whole chunks of 1, 2, 4 and 8 windows end, in that order, in a
// plan's sorted chunks.
struct KindEnds {
  int32_t one, two, four, eight;
};

KindEnds kindEnds(const Yuv8GatherCounts& counts) {
  const int32_t one = counts.windows[0], two = one + counts.windows[1];
  const int32_t four = two + counts.windows[2];
  return {one, two, four, four + counts.windows[3]};
}

// A row whose first windows would start before the buffer: the chunks
// whose windows start inside it shuffled, the others byte by byte.
VX_SHUFFLES void replayNearStart(const Replay& r, const Yuv8GatherChunk* chunks, int32_t count,
                                 ChunkByPixel* byPixel) {
  for (int32_t k = 0; k < count; ++k) {
    if (!chunks[k].windows) {
      byPixel(r, chunks[k]);
    } else if (r.srcShift + chunks[k].src >= 0) {
      gatherAny(r, chunks[k]);
    } else {
      gatherPlain(r, chunks[k]);
    }
  }
}

VX_SHUFFLES void replayShuffled(const Replay& r, const Yuv8GatherChunk* chunks,
                                const Yuv8GatherCounts& counts, ChunkByPixel* byPixel) {
  const uint8_t* s = r.src + r.srcShift;
  uint8_t* d = r.dst + r.dstShift;
  const KindEnds ends = kindEnds(counts);
  gatherKind<1>(s, d, chunks, 0, ends.one);
  gatherKind<2>(s, d, chunks, ends.one, ends.two);
  gatherKind<4>(s, d, chunks, ends.two, ends.four);
  gatherKind<8>(s, d, chunks, ends.four, ends.eight);
  replayRest(r, chunks, ends.eight, counts.chunks, byPixel);
}

// Two windows of a chunk at a time: the 16 offsets in both 128-bit lanes,
// less 16 in the upper one, so that one 32-byte load and one shuffle pick
// from windows 2p (lower lane) and 2p + 1 (upper lane). Offsets that miss a
// lane's window, below 0 or above 15 there, saturate to a selector with its
// top bit set (a zero) when 0x70 is added; the lanes are ORed at the end.
VX_WINDOW_PAIRS inline __m128i gatherWindowPairs(const uint8_t* s, const Yuv8GatherChunk& c,
                                                 int32_t pairs) {
  const __m256i upperLane = _mm256_setr_epi64x(0, 0, 0x1010101010101010, 0x1010101010101010);
  const __m256i nextPair = _mm256_set1_epi8(32), toSelector = _mm256_set1_epi8(0x70);
  __m256i offset = _mm256_sub_epi8(_mm256_broadcastsi128_si256(offsetsOf(c)), upperLane);
  __m256i gathered = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)),
                                         _mm256_adds_epu8(offset, toSelector));
  for (int32_t p = 1; p < pairs; ++p) {
    offset = _mm256_sub_epi8(offset, nextPair);
    const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * p));
    gathered = _mm256_or_si256(gathered,
                               _mm256_shuffle_epi8(window, _mm256_adds_epu8(offset, toSelector)));
  }
  return _mm_or_si128(_mm256_castsi256_si128(gathered), _mm256_extracti128_si256(gathered, 1));
}

// Chunks [k, end), all of 2 * kPairs windows.
template <int32_t kPairs>
VX_WINDOW_PAIRS inline void gatherPairedKind(const uint8_t* s, uint8_t* d,
                                             const Yuv8GatherChunk* chunks, int32_t k,
                                             int32_t end) {
  for (; k < end; ++k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + chunks[k].dst),
                     gatherWindowPairs(s + chunks[k].src, chunks[k], kPairs));
  }
}

// A partial chunk keeps the destination's bytes in its unwritten lanes
// (they lie in the same chroma group, inside the picture); its windows are
// taken in pairs, a single one alone (its offsets are below 16 or 0xFF,
// which the shuffle turns into a zero).
VX_WINDOW_PAIRS inline void gatherAnyPaired(const uint8_t* s, uint8_t* d,
                                            const Yuv8GatherChunk& c) {
  const __m128i offset = offsetsOf(c);
  __m128i bytes;
  if (c.windows == 1) {
    bytes = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + c.src)), offset);
  } else {
    bytes = gatherWindowPairs(s + c.src, c, c.windows / 2);
  }
  __m128i* to = reinterpret_cast<__m128i*>(d + c.dst);
  if (c.partial) {
    bytes = _mm_blendv_epi8(bytes, _mm_loadu_si128(to), _mm_cmpeq_epi8(offset, _mm_set1_epi8(-1)));
  }
  _mm_storeu_si128(to, bytes);
}

VX_WINDOW_PAIRS void replayWindowPairs(const Replay& r, const Yuv8GatherChunk* chunks,
                                       const Yuv8GatherCounts& counts, ChunkByPixel* byPixel) {
  const uint8_t* s = r.src + r.srcShift;
  uint8_t* d = r.dst + r.dstShift;
  const KindEnds ends = kindEnds(counts);
  gatherKind<1>(s, d, chunks, 0, ends.one);
  gatherPairedKind<1>(s, d, chunks, ends.one, ends.two);
  gatherPairedKind<2>(s, d, chunks, ends.two, ends.four);
  gatherPairedKind<4>(s, d, chunks, ends.four, ends.eight);
  for (int32_t k = ends.eight; k < counts.chunks; ++k) {
    if (chunks[k].windows) gatherAnyPaired(s, d, chunks[k]);
  }
  _mm256_zeroupper();
  for (int32_t k = ends.eight; k < counts.chunks; ++k) {
    if (!chunks[k].windows) byPixel(r, chunks[k]);
  }
}

#endif

#ifdef VX_ROW_PERMUTE

VX_PERMUTES inline __m512i indexesOf(const Yuv8WideChunk& c) { return _mm512_loadu_si512(c.index); }

// Whole chunks take a plain store, which is cheaper than a masked one.
VX_PERMUTES inline void storeWide(uint8_t* d, const Yuv8WideChunk& c, __m512i bytes) {
  if (c.store == ~uint64_t{0}) {
    _mm512_storeu_si512(d + c.dst, bytes);
  } else {
    _mm512_mask_storeu_epi8(d + c.dst, c.store, bytes);
  }
}

// Chunks [k, end), each one permute of its second window (offered twice,
// so the indexes' top bit does not matter); the masked store writes only
// the chunk's lanes.
VX_PERMUTES inline void permuteOneWindow(const uint8_t* s, uint8_t* d, const Yuv8WideChunk* chunks,
                                         int32_t k, int32_t end) {
  for (; k < end; ++k) {
    const Yuv8WideChunk& c = chunks[k];
    const __m512i high = _mm512_loadu_si512(s + c.src + 64);
    storeWide(d, c, _mm512_permutex2var_epi8(high, indexesOf(c), high));
  }
}

VX_PERMUTES inline void permuteTwoWindows(const uint8_t* s, uint8_t* d, const Yuv8WideChunk* chunks,
                                          int32_t k, int32_t end) {
  for (; k < end; ++k) {
    const Yuv8WideChunk& c = chunks[k];
    const __m512i low = _mm512_loadu_si512(s + c.src);
    const __m512i high = _mm512_loadu_si512(s + c.src + 64);
    _mm512_mask_storeu_epi8(d + c.dst, c.store, _mm512_permutex2var_epi8(low, indexesOf(c), high));
  }
}

// For rows whose windows would start before the buffer: masked loads read
// only the bytes the lanes name (masked-off bytes do not fault). Slower than
// whole loads, so only there.
VX_PERMUTES void permuteMasked(const uint8_t* s, uint8_t* d, const Yuv8WideChunk* chunks,
                               int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const Yuv8WideChunk& c = chunks[k];
    const __m512i low = _mm512_maskz_loadu_epi8(c.load[0], s + c.src);
    const __m512i high = _mm512_maskz_loadu_epi8(c.load[1], s + c.src + 64);
    _mm512_mask_storeu_epi8(d + c.dst, c.store, _mm512_permutex2var_epi8(low, indexesOf(c), high));
  }
}

VX_PERMUTES void replayWide(const Replay& r, const Yuv8WideChunk* chunks,
                            const Yuv8WideCounts& counts) {
  const uint8_t* s = r.src + r.srcShift;
  uint8_t* d = r.dst + r.dstShift;
  if (r.srcShift + counts.lowestRead >= 0) {
    permuteOneWindow(s, d, chunks, 0, counts.oneWindow);
    permuteTwoWindows(s, d, chunks, counts.oneWindow, counts.chunks);
  } else {
    permuteMasked(s, d, chunks, counts.chunks);
  }
  _mm256_zeroupper();
}

#endif

// The wide chunks, then the 16-byte ones. The 16-byte windows start up to
// 127 bytes before the lowest byte a row needs; on a row too close to the
// start of the buffer the chunks whose windows would start before it go
// byte by byte.
void replay(const Replay& r, const Yuv8GatherChunk* chunks, const Yuv8GatherCounts& counts,
            const Yuv8WideChunk* wide, const Yuv8WideCounts& wideCounts, ChunkByPixel* byPixel) {
#ifdef VX_ROW_PERMUTE
  if (r.plan->level >= YUV8_REPLAY_WIDE) {
    replayWide(r, wide, wideCounts);
  } else {
    replayWidePlain(r, wide, wideCounts.chunks);
  }
#else
  replayWidePlain(r, wide, wideCounts.chunks);
#endif
  if (counts.chunks == 0) return;
#ifdef VX_ROW_SHUFFLE
  if (r.plan->level >= YUV8_REPLAY_SHUFFLES) {
    if (r.srcShift + counts.lowestRead < 0) {
      replayNearStart(r, chunks, counts.chunks, byPixel);
    } else if (r.plan->level >= YUV8_REPLAY_WINDOW_PAIRS) {
      replayWindowPairs(r, chunks, counts, byPixel);
    } else {
      replayShuffled(r, chunks, counts, byPixel);
    }
    return;
  }
#endif
  replayPlain(r, chunks, counts.chunks, byPixel);
}

inline void copyPlannedLuma(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcShift,
                            uint8_t* dst, int32_t dstShift) {
  const Replay luma = {plan, src, srcShift, dst, dstShift};
  if (plan->lumaCounts.chunks || plan->wideLumaCounts.chunks) {
    replay(luma, plan->luma, plan->lumaCounts, plan->wideLuma, plan->wideLumaCounts,
           lumaChunkByPixel);
  } else {
    lumaByPixel(luma);
  }
}

// The chroma chunks hold offsets of the planned row: they fit a row whose
// shifts are whole groups of 16 pixels. Other rows pair their pixels
// differently and take the last-writer rule pixel by pixel.
bool chunksFitChroma(int32_t srcShift, int32_t dstShift) {
  return ((srcShift | dstShift) & 15) == 0;
}

inline void replayChroma(const Replay& r) {
  replay(r, r.plan->chroma, r.plan->chromaCounts, r.plan->wideChroma, r.plan->wideChromaCounts,
         chromaChunkByPair);
}

// Rows whose shifts are even but not whole groups move their pairs by part
// of a group. Their chunks replay between staging rows whose pairs sit as
// the planned row's do: the source pairs the chunks take are first moved
// into one that starts at the group of the chunks' first window, and the
// chunks write the destination's pairs into another, from which they are
// moved onto the row. Rows with odd shifts pair their pixels differently.
const int32_t kStagedSourceBytes = 8192 + 128;
const int32_t kStagedRowBytes = 16 * YUV8_ROW_PLAN_CHROMA_CHUNKS;

// yuv8CopyShiftedPairs as wide as the plan's level goes.
void moveStagedPairs(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcEnd,
                     uint8_t* dst, int32_t q0, int32_t q1, int32_t shift) {
  const int32_t simd = plan->level >= YUV8_REPLAY_WIDE           ? YUV8_SIMD_AVX512
                       : plan->level >= YUV8_REPLAY_WINDOW_PAIRS ? YUV8_SIMD_AVX2
                                                                 : YUV8_SIMD_SSE2;
  yuv8CopyShiftedPairsAt(src, srcEnd, dst, q0, q1, shift, simd);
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
  Replay r = {plan, srcChroma, srcShift, dstChroma, dstShift};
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

inline void copyPlannedChroma(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                              int32_t srcShift, uint8_t* dst, int32_t dstPlane, int32_t dstShift) {
  if (chunksFitChroma(srcShift, dstShift)) {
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

// Rows replayed together: each chunk is decoded once and stored on every
// row of the block while the rows' lines stay in the first-level cache.
const int32_t kBlockRows = 16;
// Rows up to this many pixels replay chunk by chunk over a block; longer
// ones replay faster row by row (measured).
const int32_t kBlockPixels = 256;

struct RowBlock {
  const Yuv8MappedRowPlan* plan;
  const uint8_t* src;
  int32_t srcPlane;
  const int32_t* srcShift;
  uint8_t* dst;
  int32_t dstPlane;
  const int32_t* dstShift;
  int32_t rows;
};

#ifdef VX_ROW_SHUFFLE

// The rows' destination spans of `extent` bytes from each shift follow each
// other one way without overlapping: the order in which the rows are
// written then does not matter.
bool spansApart(const int32_t* shifts, int32_t rows, int32_t extent) {
  if (rows < 2) return true;
  const bool up = shifts[1] > shifts[0];
  for (int32_t r = 1; r < rows; ++r) {
    const int32_t gap = up ? shifts[r] - shifts[r - 1] : shifts[r - 1] - shifts[r];
    if (gap < extent) return false;
  }
  return true;
}

// A block's rows that replay without reading before the buffer: where each
// one's windows and destination bytes start, and its row in the block.
struct BlockRows {
  const uint8_t* src[kBlockRows];
  uint8_t* dst[kBlockRows];
  int32_t row[kBlockRows];
  int32_t rows;
};

// Whole chunks of one window on every row: one shuffle each.
VX_WINDOW_PAIRS inline void oneWindowRows(const BlockRows& b, const Yuv8GatherChunk* chunks,
                                          int32_t k, int32_t end) {
  for (; k < end; ++k) {
    // Locals: the stores could alias the chunk.
    const __m128i offset = offsetsOf(chunks[k]);
    const int32_t from = chunks[k].src, to = chunks[k].dst, rows = b.rows;
    for (int32_t r = 0; r < rows; ++r) {
      const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.src[r] + from));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(b.dst[r] + to), _mm_shuffle_epi8(window, offset));
    }
  }
}

// Whole chunks of 2 * kPairs windows on every row, their selectors (see
// gatherWindowPairs) made once per chunk.
template <int32_t kPairs>
VX_WINDOW_PAIRS inline void windowPairRows(const BlockRows& b, const Yuv8GatherChunk* chunks,
                                           int32_t k, int32_t end) {
  const __m256i upperLane = _mm256_setr_epi64x(0, 0, 0x1010101010101010, 0x1010101010101010);
  const __m256i nextPair = _mm256_set1_epi8(32), toSelector = _mm256_set1_epi8(0x70);
  for (; k < end; ++k) {
    const Yuv8GatherChunk& c = chunks[k];
    __m256i selector[kPairs];
    __m256i offset = _mm256_sub_epi8(_mm256_broadcastsi128_si256(offsetsOf(c)), upperLane);
    for (int32_t p = 0; p < kPairs; ++p) {
      selector[p] = _mm256_adds_epu8(offset, toSelector);
      offset = _mm256_sub_epi8(offset, nextPair);
    }
    const int32_t from = c.src, to = c.dst, rows = b.rows;
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* s = b.src[r] + from;
      __m256i gathered =
          _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), selector[0]);
      for (int32_t p = 1; p < kPairs; ++p) {
        const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * p));
        gathered = _mm256_or_si256(gathered, _mm256_shuffle_epi8(window, selector[p]));
      }
      _mm_storeu_si128(
          reinterpret_cast<__m128i*>(b.dst[r] + to),
          _mm_or_si128(_mm256_castsi256_si128(gathered), _mm256_extracti128_si256(gathered, 1)));
    }
  }
}

// The whole chunks chunk by chunk over the rows, then the rest row by row
// as replayWindowPairs does them.
VX_WINDOW_PAIRS void windowPairsBlock(const BlockRows& b, const Yuv8GatherChunk* chunks,
                                      const Yuv8GatherCounts& counts) {
  const KindEnds ends = kindEnds(counts);
  oneWindowRows(b, chunks, 0, ends.one);
  windowPairRows<1>(b, chunks, ends.one, ends.two);
  windowPairRows<2>(b, chunks, ends.two, ends.four);
  windowPairRows<4>(b, chunks, ends.four, ends.eight);
  for (int32_t k = ends.eight; k < counts.chunks; ++k) {
    if (!chunks[k].windows) continue;
    for (int32_t r = 0; r < b.rows; ++r) gatherAnyPaired(b.src[r], b.dst[r], chunks[k]);
  }
  _mm256_zeroupper();
}

#ifdef VX_ROW_PERMUTE

// The wide chunks chunk by chunk over the rows, each one's indexes loaded
// once (as replayWide does them on rows whose windows start inside the
// buffer).
VX_PERMUTES void wideBlock(const BlockRows& b, const Yuv8WideChunk* chunks,
                           const Yuv8WideCounts& counts) {
  const int32_t rows = b.rows;
  for (int32_t k = 0; k < counts.oneWindow; ++k) {
    const Yuv8WideChunk& c = chunks[k];
    const __m512i index = indexesOf(c);
    const int32_t from = c.src + 64;
    for (int32_t r = 0; r < rows; ++r) {
      const __m512i high = _mm512_loadu_si512(b.src[r] + from);
      storeWide(b.dst[r], c, _mm512_permutex2var_epi8(high, index, high));
    }
  }
  for (int32_t k = counts.oneWindow; k < counts.chunks; ++k) {
    const Yuv8WideChunk& c = chunks[k];
    const __m512i index = indexesOf(c);
    const int32_t from = c.src, to = c.dst;
    const __mmask64 store = c.store;
    for (int32_t r = 0; r < rows; ++r) {
      const __m512i low = _mm512_loadu_si512(b.src[r] + from);
      const __m512i high = _mm512_loadu_si512(b.src[r] + from + 64);
      _mm512_mask_storeu_epi8(b.dst[r] + to, store, _mm512_permutex2var_epi8(low, index, high));
    }
  }
  _mm256_zeroupper();
}

#else

void wideBlock(const BlockRows&, const Yuv8WideChunk*, const Yuv8WideCounts&) {}

#endif

// One plane's chunks on the rows of a block, at the window-pairs level or
// the wide one. Rows whose windows would start before the buffer replay
// alone.
void replayBlock(const RowBlock& block, const uint8_t* src, uint8_t* dst,
                 const Yuv8GatherChunk* chunks, const Yuv8GatherCounts& counts,
                 const Yuv8WideChunk* wide, const Yuv8WideCounts& wideCounts,
                 ChunkByPixel* byPixel) {
  const bool wideLevel = block.plan->level >= YUV8_REPLAY_WIDE;
  BlockRows rows;
  rows.rows = 0;
  for (int32_t r = 0; r < block.rows; ++r) {
    const int32_t shift = block.srcShift[r];
    const Replay one = {block.plan, src, shift, dst, block.dstShift[r]};
    if ((counts.chunks && shift + counts.lowestRead < 0) ||
        (wideLevel && wideCounts.chunks && shift + wideCounts.lowestRead < 0)) {
      replay(one, chunks, counts, wide, wideCounts, byPixel);
      continue;
    }
    if (!wideLevel) replayWidePlain(one, wide, wideCounts.chunks);
    rows.src[rows.rows] = src + shift;
    rows.dst[rows.rows] = dst + block.dstShift[r];
    rows.row[rows.rows++] = r;
  }
  if (rows.rows == 0) return;
  if (wideLevel && wideCounts.chunks) wideBlock(rows, wide, wideCounts);
  if (counts.chunks == 0) return;
  windowPairsBlock(rows, chunks, counts);
  for (int32_t k = kindEnds(counts).eight; k < counts.chunks; ++k) {
    if (chunks[k].windows) continue;
    for (int32_t f = 0; f < rows.rows; ++f) {
      const int32_t r = rows.row[f];
      byPixel({block.plan, src, block.srcShift[r], dst, block.dstShift[r]}, chunks[k]);
    }
  }
}

// Whether the block's luma and chroma go chunk by chunk over its rows: at
// the window-pairs level and above, for short rows whose luma lies apart.
// Long rows replay faster row by row, streaming through their lines.
bool replaysChunkByChunk(const RowBlock& b) {
  const Yuv8MappedRowPlan* plan = b.plan;
  return plan->level >= YUV8_REPLAY_WINDOW_PAIRS && plan->count <= kBlockPixels &&
         spansApart(b.dstShift, b.rows, plan->count);
}

// The chroma chunks over the block's rows when every row's shifts fit them
// and the rows' pairs lie apart, else row by row.
void copyBlockChroma(const RowBlock& b) {
  const Yuv8MappedRowPlan* plan = b.plan;
  bool fit = (plan->chromaCounts.chunks > 0 || plan->wideChromaCounts.chunks > 0) &&
             spansApart(b.dstShift, b.rows, 2 * (plan->endPairs - plan->firstPair));
  for (int32_t r = 0; r < b.rows; ++r) fit = fit && chunksFitChroma(b.srcShift[r], b.dstShift[r]);
  if (fit) {
    replayBlock(b, b.src + b.srcPlane, b.dst + b.dstPlane, plan->chroma, plan->chromaCounts,
                plan->wideChroma, plan->wideChromaCounts, chromaChunkByPair);
    return;
  }
  for (int32_t r = 0; r < b.rows; ++r) {
    copyPlannedChroma(plan, b.src, b.srcPlane, b.srcShift[r], b.dst, b.dstPlane, b.dstShift[r]);
  }
}

#endif

// yuv8CopyPlannedRow on each row of the block in turn, or the same bytes
// chunk by chunk over the rows.
void copyBlock(const RowBlock& b) {
  const Yuv8MappedRowPlan* plan = b.plan;
#ifdef VX_ROW_SHUFFLE
  if (replaysChunkByChunk(b)) {
    if (plan->lumaCounts.chunks || plan->wideLumaCounts.chunks) {
      replayBlock(b, b.src, b.dst, plan->luma, plan->lumaCounts, plan->wideLuma,
                  plan->wideLumaCounts, lumaChunkByPixel);
    } else {
      for (int32_t r = 0; r < b.rows; ++r) {
        copyPlannedLuma(plan, b.src, b.srcShift[r], b.dst, b.dstShift[r]);
      }
    }
    copyBlockChroma(b);
    return;
  }
#endif
  for (int32_t r = 0; r < b.rows; ++r) {
    yuv8CopyPlannedRow(plan, b.src, b.srcPlane, b.srcShift[r], b.dst, b.dstPlane, b.dstShift[r]);
  }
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

int32_t yuv8RowReplayLevel(void) { return processorLevel(); }

int32_t yuv8UnscaledRowsAsRuns(const ImageView* src, int32_t si, const ImageView* dst, int32_t di) {
  if (processorLevel() < YUV8_REPLAY_WIDE) return 1;
  // Where the widths are not whole groups some rows would replay through
  // staging rows, which costs more than a run.
  if (src->width % 16 != 0 || dst->width % 16 != 0) return 1;
  return yuv8PixelRunMovesGroups(si, di);
}

int32_t yuv8PlanMappedRow(Yuv8MappedRowPlan* plan, const int32_t* srcIndex, int32_t srcBias,
                          int32_t di, int32_t step, int32_t count) {
  return yuv8PlanMappedRowAt(plan, srcIndex, srcBias, di, step, count, processorLevel());
}

int32_t yuv8PlanMappedRowAt(Yuv8MappedRowPlan* plan, const int32_t* srcIndex, int32_t srcBias,
                            int32_t di, int32_t step, int32_t count, int32_t level) {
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
  plan->level = minimum(level, processorLevel());
  planLuma(plan);
  planChroma(plan);
  return 1;
}

void yuv8CopyPlannedRow(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                        int32_t srcShift, uint8_t* dst, int32_t dstPlane, int32_t dstShift) {
  if (plan->count <= 0) return;
  copyPlannedLuma(plan, src, srcShift, dst, dstShift);
  copyPlannedChroma(plan, src, srcPlane, srcShift, dst, dstPlane, dstShift);
}

void yuv8CopyPlannedRows(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                         const int32_t* srcShifts, uint8_t* dst, int32_t dstPlane,
                         const int32_t* dstShifts, int32_t rows) {
  if (plan->count <= 0) return;
  for (int32_t first = 0; first < rows; first += kBlockRows) {
    const RowBlock block = {plan, src,      srcPlane,          srcShifts + first,
                            dst,  dstPlane, dstShifts + first, minimum(kBlockRows, rows - first)};
    copyBlock(block);
  }
}
