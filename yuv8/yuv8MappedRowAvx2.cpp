// Mapped row replays with 32-byte byte shuffles, for processors with AVX2:
// two source windows of a chunk a shuffle, and short rows that lie apart
// replayed chunk by chunk over a block of rows.
#include "yuv8/yuv8RowReplay.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>

namespace {

// Rows up to this many pixels replay chunk by chunk over a block; longer
// ones replay faster row by row (measured).
const int32_t kBlockPixels = 256;

__m128i offsetsOf(const Yuv8GatherChunk &c) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(c.offset));
}

// Chunks [k, end), all whole chunks of one window: one shuffle each.
void oneWindowKind(const uint8_t *s, uint8_t *d, const Yuv8GatherChunk *chunks, int32_t k,
                   int32_t end) {
  for (; k < end; ++k) {
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + chunks[k].src));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + chunks[k].dst),
                     _mm_shuffle_epi8(window, offsetsOf(chunks[k])));
  }
}

// Two windows of a chunk at a time: the 16 offsets in both 128-bit lanes,
// less 16 in the upper one, so that one 32-byte load and one shuffle pick
// from windows 2p (lower lane) and 2p + 1 (upper lane). Offsets that miss a
// lane's window, below 0 or above 15 there, saturate to a selector with its
// top bit set (a zero) when 0x70 is added; the lanes are ORed at the end.
inline __m128i gatherWindowPairs(const uint8_t *s, const Yuv8GatherChunk &c, int32_t pairs) {
  const __m256i upperLane = _mm256_setr_epi64x(0, 0, 0x1010101010101010, 0x1010101010101010);
  const __m256i nextPair = _mm256_set1_epi8(32), toSelector = _mm256_set1_epi8(0x70);
  __m256i offset = _mm256_sub_epi8(_mm256_broadcastsi128_si256(offsetsOf(c)), upperLane);
  __m256i gathered = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(s)),
                                         _mm256_adds_epu8(offset, toSelector));
  for (int32_t p = 1; p < pairs; ++p) {
    offset = _mm256_sub_epi8(offset, nextPair);
    const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 32 * p));
    gathered = _mm256_or_si256(gathered,
                               _mm256_shuffle_epi8(window, _mm256_adds_epu8(offset, toSelector)));
  }
  return _mm_or_si128(_mm256_castsi256_si128(gathered), _mm256_extracti128_si256(gathered, 1));
}

// Chunks [k, end), all of 2 * kPairs windows.
template <int32_t kPairs>
inline void gatherPairedKind(const uint8_t *s, uint8_t *d, const Yuv8GatherChunk *chunks, int32_t k,
                             int32_t end) {
  for (; k < end; ++k) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + chunks[k].dst),
                     gatherWindowPairs(s + chunks[k].src, chunks[k], kPairs));
  }
}

// A partial chunk keeps the destination's bytes in its unwritten lanes
// (they lie in the same chroma group, inside the picture); its windows are
// taken in pairs, a single one alone (its offsets are below 16 or 0xFF,
// which the shuffle turns into a zero).
inline void gatherAnyPaired(const uint8_t *s, uint8_t *d, const Yuv8GatherChunk &c) {
  const __m128i offset = offsetsOf(c);
  __m128i bytes;
  if (c.windows == 1) {
    bytes = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + c.src)), offset);
  } else {
    bytes = gatherWindowPairs(s + c.src, c, c.windows / 2);
  }
  __m128i *to = reinterpret_cast<__m128i *>(d + c.dst);
  if (c.partial) {
    bytes = _mm_blendv_epi8(bytes, _mm_loadu_si128(to), _mm_cmpeq_epi8(offset, _mm_set1_epi8(-1)));
  }
  _mm_storeu_si128(to, bytes);
}

// The rows' destination spans of `extent` bytes from each shift follow each
// other one way without overlapping: the order in which the rows are
// written then does not matter.
bool spansApart(const int32_t *shifts, int32_t rows, int32_t extent) {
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
  const uint8_t *src[YUV8_BLOCK_ROWS];
  uint8_t *dst[YUV8_BLOCK_ROWS];
  int32_t row[YUV8_BLOCK_ROWS];
  int32_t rows;
};

// Whole chunks of one window on every row: one shuffle each.
inline void oneWindowRows(const BlockRows &b, const Yuv8GatherChunk *chunks, int32_t k,
                          int32_t end) {
  for (; k < end; ++k) {
    // Locals: the stores could alias the chunk.
    const __m128i offset = offsetsOf(chunks[k]);
    const int32_t from = chunks[k].src, to = chunks[k].dst, rows = b.rows;
    for (int32_t r = 0; r < rows; ++r) {
      const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b.src[r] + from));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(b.dst[r] + to),
                       _mm_shuffle_epi8(window, offset));
    }
  }
}

// Whole chunks of 2 * kPairs windows on every row, their selectors (see
// gatherWindowPairs) made once per chunk.
template <int32_t kPairs>
inline void windowPairRows(const BlockRows &b, const Yuv8GatherChunk *chunks, int32_t k,
                           int32_t end) {
  const __m256i upperLane = _mm256_setr_epi64x(0, 0, 0x1010101010101010, 0x1010101010101010);
  const __m256i nextPair = _mm256_set1_epi8(32), toSelector = _mm256_set1_epi8(0x70);
  for (; k < end; ++k) {
    const Yuv8GatherChunk &c = chunks[k];
    __m256i selector[kPairs];
    __m256i offset = _mm256_sub_epi8(_mm256_broadcastsi128_si256(offsetsOf(c)), upperLane);
    for (int32_t p = 0; p < kPairs; ++p) {
      selector[p] = _mm256_adds_epu8(offset, toSelector);
      offset = _mm256_sub_epi8(offset, nextPair);
    }
    const int32_t from = c.src, to = c.dst, rows = b.rows;
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t *s = b.src[r] + from;
      __m256i gathered = _mm256_shuffle_epi8(
          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s)), selector[0]);
      for (int32_t p = 1; p < kPairs; ++p) {
        const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 32 * p));
        gathered = _mm256_or_si256(gathered, _mm256_shuffle_epi8(window, selector[p]));
      }
      _mm_storeu_si128(
          reinterpret_cast<__m128i *>(b.dst[r] + to),
          _mm_or_si128(_mm256_castsi256_si128(gathered), _mm256_extracti128_si256(gathered, 1)));
    }
  }
}

// The whole chunks chunk by chunk over the rows, then the rest row by row
// as replayWindowPairs does them.
void windowPairsBlock(const BlockRows &b, const Yuv8GatherChunk *chunks,
                      const Yuv8GatherCounts &counts) {
  const Yuv8KindEnds ends = yuv8KindEnds(counts);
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

// One plane's chunks on the rows of a block, at the AVX2 level. Rows whose
// windows would start before the buffer replay alone.
void replayBlock(const Yuv8RowBlock &block, const uint8_t *src, uint8_t *dst,
                 const Yuv8GatherChunk *chunks, const Yuv8GatherCounts &counts,
                 Yuv8ChunkByPixel *byPixel) {
  BlockRows rows;
  rows.rows = 0;
  for (int32_t r = 0; r < block.rows; ++r) {
    const int32_t shift = block.srcShift[r];
    const Yuv8Replay one = {block.plan, src, shift, dst, block.dstShift[r]};
    if (shift + counts.lowestRead < 0) {
      yuv8ReplayChunks(one, chunks, counts, byPixel);
      continue;
    }
    rows.src[rows.rows] = src + shift;
    rows.dst[rows.rows] = dst + block.dstShift[r];
    rows.row[rows.rows++] = r;
  }
  if (rows.rows == 0) return;
  windowPairsBlock(rows, chunks, counts);
  for (int32_t k = yuv8KindEnds(counts).eight; k < counts.chunks; ++k) {
    if (chunks[k].windows) continue;
    for (int32_t f = 0; f < rows.rows; ++f) {
      const int32_t r = rows.row[f];
      byPixel({block.plan, src, block.srcShift[r], dst, block.dstShift[r]}, chunks[k]);
    }
  }
}

// The chroma chunks over the block's rows when every row's shifts fit them
// and the rows' pairs lie apart, else row by row.
void copyBlockChroma(const Yuv8RowBlock &b) {
  const Yuv8MappedRowPlan *plan = b.plan;
  bool fit = plan->chromaCounts.chunks > 0 &&
             spansApart(b.dstShift, b.rows, 2 * (plan->endPairs - plan->firstPair));
  for (int32_t r = 0; r < b.rows; ++r)
    fit = fit && yuv8ChunksFitChroma(b.srcShift[r], b.dstShift[r]);
  if (fit) {
    replayBlock(b, b.src + b.srcPlane, b.dst + b.dstPlane, plan->chroma, plan->chromaCounts,
                yuv8ChromaChunkByPair);
    return;
  }
  for (int32_t r = 0; r < b.rows; ++r) {
    yuv8ReplayChroma(plan, b.src, b.srcPlane, b.srcShift[r], b.dst, b.dstPlane, b.dstShift[r]);
  }
}

}  // namespace

void yuv8ReplayWindowPairsAvx2(const Yuv8Replay &r, const Yuv8GatherChunk *chunks,
                               const Yuv8GatherCounts &counts, Yuv8ChunkByPixel *byPixel) {
  const uint8_t *s = r.src + r.srcShift;
  uint8_t *d = r.dst + r.dstShift;
  const Yuv8KindEnds ends = yuv8KindEnds(counts);
  oneWindowKind(s, d, chunks, 0, ends.one);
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

bool yuv8ReplayBlockAvx2(const Yuv8RowBlock &b) {
  // Long rows replay faster row by row, streaming through their lines; rows
  // whose luma overlaps must be written in turn.
  const Yuv8MappedRowPlan *plan = b.plan;
  if (plan->count > kBlockPixels || !spansApart(b.dstShift, b.rows, plan->count)) return false;
  if (plan->lumaCounts.chunks) {
    replayBlock(b, b.src, b.dst, plan->luma, plan->lumaCounts, yuv8LumaChunkByPixel);
  } else {
    for (int32_t r = 0; r < b.rows; ++r) {
      yuv8ReplayLuma(plan, b.src, b.srcShift[r], b.dst, b.dstShift[r]);
    }
  }
  copyBlockChroma(b);
  return true;
}
#endif
