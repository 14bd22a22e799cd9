// Mapped row replays with 16-byte byte shuffles, for processors with SSSE3:
// a chunk of up to 8 source windows takes one shuffle per window.
#include "yuv8/yuv8RowReplay.h"

#if defined(YUV8_CPU_DISPATCH)
#include <immintrin.h>

namespace {

// Lanes whose offset falls into window w (offset - 16w in 0..15) pick their
// byte; pshufb zeroes the lanes whose selector has its top bit set.
inline __m128i pickWindow(__m128i offset, const uint8_t *window) {
  const __m128i outside = _mm_cmpgt_epi8(offset, _mm_set1_epi8(15));
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(window)),
                          _mm_or_si128(offset, outside));
}

inline __m128i gatherWindows(const uint8_t *s, __m128i offset, int32_t windows) {
  const __m128i sixteen = _mm_set1_epi8(16);
  __m128i gathered = pickWindow(offset, s);
  for (int32_t w = 1; w < windows; ++w) {
    offset = _mm_sub_epi8(offset, sixteen);
    gathered = _mm_or_si128(gathered, pickWindow(offset, s + 16 * w));
  }
  return gathered;
}

inline __m128i offsetsOf(const Yuv8GatherChunk &c) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(c.offset));
}

inline void storeChunk(const Yuv8Replay &r, const Yuv8GatherChunk &c, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(r.dst + r.dstShift + c.dst), bytes);
}

// A partial chunk keeps the destination's bytes in its unwritten lanes
// (they lie in the same chroma group, inside the picture).
void gatherAny(const Yuv8Replay &r, const Yuv8GatherChunk &c) {
  const __m128i offset = offsetsOf(c);
  __m128i bytes = gatherWindows(r.src + r.srcShift + c.src, offset, c.windows);
  if (c.partial) {
    __m128i *d = reinterpret_cast<__m128i *>(r.dst + r.dstShift + c.dst);
    const __m128i keep = _mm_cmpeq_epi8(offset, _mm_set1_epi8(-1));
    bytes = _mm_or_si128(_mm_andnot_si128(keep, bytes), _mm_and_si128(keep, _mm_loadu_si128(d)));
  }
  storeChunk(r, c, bytes);
}

// Chunks [k, end), all of kWindows windows.
template <int32_t kWindows>
inline void gatherKind(const uint8_t *s, uint8_t *d, const Yuv8GatherChunk *chunks, int32_t k,
                       int32_t end) {
  for (; k < end; ++k) {
    const __m128i bytes = gatherWindows(s + chunks[k].src, offsetsOf(chunks[k]), kWindows);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + chunks[k].dst), bytes);
  }
}

// A whole chunk of one window has every offset below 16: one shuffle.
template <>
inline void gatherKind<1>(const uint8_t *s, uint8_t *d, const Yuv8GatherChunk *chunks, int32_t k,
                          int32_t end) {
  for (; k < end; ++k) {
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + chunks[k].src));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + chunks[k].dst),
                     _mm_shuffle_epi8(window, offsetsOf(chunks[k])));
  }
}

// The chunks that are not whole or do not fit windows, one at a time.
void replayRest(const Yuv8Replay &r, const Yuv8GatherChunk *chunks, int32_t k, int32_t count,
                Yuv8ChunkByPixel *byPixel) {
  for (; k < count; ++k) {
    if (chunks[k].windows) {
      gatherAny(r, chunks[k]);
    } else {
      byPixel(r, chunks[k]);
    }
  }
}

}  // namespace

// A row whose first windows would start before the buffer: the chunks
// whose windows start inside it shuffled, the others byte by byte.
void yuv8ReplayNearStartSsse3(const Yuv8Replay &r, const Yuv8GatherChunk *chunks,
                              const Yuv8GatherCounts &counts, Yuv8ChunkByPixel *byPixel) {
  for (int32_t k = 0; k < counts.chunks; ++k) {
    if (!chunks[k].windows) {
      byPixel(r, chunks[k]);
    } else if (r.srcShift + chunks[k].src >= 0) {
      gatherAny(r, chunks[k]);
    } else {
      yuv8GatherPlain(r, chunks[k]);
    }
  }
}

void yuv8ReplayShuffledSsse3(const Yuv8Replay &r, const Yuv8GatherChunk *chunks,
                             const Yuv8GatherCounts &counts, Yuv8ChunkByPixel *byPixel) {
  const uint8_t *s = r.src + r.srcShift;
  uint8_t *d = r.dst + r.dstShift;
  const Yuv8KindEnds ends = yuv8KindEnds(counts);
  gatherKind<1>(s, d, chunks, 0, ends.one);
  gatherKind<2>(s, d, chunks, ends.one, ends.two);
  gatherKind<4>(s, d, chunks, ends.two, ends.four);
  gatherKind<8>(s, d, chunks, ends.four, ends.eight);
  replayRest(r, chunks, ends.eight, counts.chunks, byPixel);
}

#endif
