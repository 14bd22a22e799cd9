// The replay of a mapped row plan, as the portable unit (yuv8MappedRow.cpp)
// shares it with its kernels for one instruction set (yuv8MappedRowSsse3.cpp,
// yuv8MappedRowAvx2.cpp): the records of a replay, the table of kernels a
// plan's level picks, and the portable steps the kernels fall back on.
#ifndef VX_YUV8_YUV8ROWREPLAY_H
#define VX_YUV8_YUV8ROWREPLAY_H

#include "yuv8/yuv8Cpu.h"
#include "yuv8/yuv8MappedRow.h"

// One replay of a plan on one row: buffers with the row's shifts.
struct Yuv8Replay {
  const Yuv8MappedRowPlan *plan;
  const uint8_t *src;
  int32_t srcShift;
  uint8_t *dst;
  int32_t dstShift;
};

// A chunk too wide for windows: luma pixel by pixel, chroma pair by pair.
typedef void Yuv8ChunkByPixel(const Yuv8Replay &r, const Yuv8GatherChunk &c);
// One plane's chunks on one row.
typedef void Yuv8ChunkReplay(const Yuv8Replay &r, const Yuv8GatherChunk *chunks,
                             const Yuv8GatherCounts &counts, Yuv8ChunkByPixel *byPixel);

// Rows replayed together: each chunk is decoded once and stored on every
// row of the block while the rows' lines stay in the first-level cache.
enum { YUV8_BLOCK_ROWS = 16 };

struct Yuv8RowBlock {
  const Yuv8MappedRowPlan *plan;
  const uint8_t *src;
  int32_t srcPlane;
  const int32_t *srcShift;
  uint8_t *dst;
  int32_t dstPlane;
  const int32_t *dstShift;
  int32_t rows;
};

// The block's rows chunk by chunk; false, with nothing copied, where they
// replay faster row by row.
typedef bool Yuv8BlockReplay(const Yuv8RowBlock &b);

struct Yuv8ReplayKernels {
  Yuv8ChunkReplay *whole;      // rows whose windows all start inside the buffer
  Yuv8ChunkReplay *nearStart;  // rows whose first windows would start before it
  Yuv8BlockReplay *block;      // null: every row on its own
};

// The kernels of a plan's level.
const Yuv8ReplayKernels *yuv8ReplayKernelsAt(int32_t level);

// A chunk's lane that is not written.
#define YUV8_UNWRITTEN_LANE 0xFF

// The chunk byte by byte.
void yuv8GatherPlain(const Yuv8Replay &r, const Yuv8GatherChunk &c);
void yuv8LumaChunkByPixel(const Yuv8Replay &r, const Yuv8GatherChunk &c);
// src and dst are the chroma planes, the row's shifts whole groups.
void yuv8ChromaChunkByPair(const Yuv8Replay &r, const Yuv8GatherChunk &c);
// One plane's chunks on one row at the plan's level.
void yuv8ReplayChunks(const Yuv8Replay &r, const Yuv8GatherChunk *chunks,
                      const Yuv8GatherCounts &counts, Yuv8ChunkByPixel *byPixel);
// The luma, and the chroma, of yuv8CopyPlannedRow.
void yuv8ReplayLuma(const Yuv8MappedRowPlan *plan, const uint8_t *src, int32_t srcShift,
                    uint8_t *dst, int32_t dstShift);
void yuv8ReplayChroma(const Yuv8MappedRowPlan *plan, const uint8_t *src, int32_t srcPlane,
                      int32_t srcShift, uint8_t *dst, int32_t dstPlane, int32_t dstShift);
// The chroma chunks hold offsets of the planned row: they fit a row whose
// shifts are whole groups of 16 pixels.
static inline bool yuv8ChunksFitChroma(int32_t srcShift, int32_t dstShift) {
  return ((srcShift | dstShift) & 15) == 0;
}

// Where the whole chunks of 1, 2, 4 and 8 windows end, in that order, in a
// plan's sorted chunks.
struct Yuv8KindEnds {
  int32_t one, two, four, eight;
};

static inline Yuv8KindEnds yuv8KindEnds(const Yuv8GatherCounts &counts) {
  const int32_t one = counts.windows[0], two = one + counts.windows[1];
  const int32_t four = two + counts.windows[2];
  return {one, two, four, four + counts.windows[3]};
}

#if defined(YUV8_CPU_DISPATCH)
void yuv8ReplayShuffledSsse3(const Yuv8Replay &r, const Yuv8GatherChunk *chunks,
                             const Yuv8GatherCounts &counts, Yuv8ChunkByPixel *byPixel);
void yuv8ReplayNearStartSsse3(const Yuv8Replay &r, const Yuv8GatherChunk *chunks,
                              const Yuv8GatherCounts &counts, Yuv8ChunkByPixel *byPixel);
void yuv8ReplayWindowPairsAvx2(const Yuv8Replay &r, const Yuv8GatherChunk *chunks,
                               const Yuv8GatherCounts &counts, Yuv8ChunkByPixel *byPixel);
bool yuv8ReplayBlockAvx2(const Yuv8RowBlock &b);
#endif

#endif  // VX_YUV8_YUV8ROWREPLAY_H
