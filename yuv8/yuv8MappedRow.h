// Copies of a mapped row: destination pixels di, di + step, ... take the
// source pixels an index table names. A stretch copies the same mapping onto
// many rows, so it can plan the row once (its luma and chroma bytes cut into
// 16-byte chunks, each a byte gather from a short source window) and replay
// the plan on every row, shifted by the row's offsets: byte by byte, with
// 16-byte shuffles (SSSE3), or with 32-byte shuffles that take two source
// windows of a chunk at a time (AVX2), as the level in force allows when the
// row is planned.
#ifndef VX_YUV8_YUV8MAPPEDROW_H
#define VX_YUV8_YUV8MAPPEDROW_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Destination pixels di, di + step, ... (count of them, step +1 or -1) from
// source pixels srcShift + srcIndex[j]; a negative srcIndex[j] skips its
// pixel. Leaves the bytes of one yuv8CopyPixel per pixel in that order: the
// luma of every pixel, and each destination pair from the last pixel of the
// run written into it. src and dst (given by their buffers and chroma plane
// offsets) share no bytes.
void yuv8CopyMappedRow(const uint8_t* src, int32_t srcPlane, int32_t srcShift,
                       const int32_t* srcIndex, uint8_t* dst, int32_t dstPlane, int32_t di,
                       int32_t step, int32_t count);

enum {
  YUV8_ROW_PLAN_PIXELS = 4095,
  YUV8_ROW_PLAN_PAIRS = YUV8_ROW_PLAN_PIXELS / 2 + 1,
  YUV8_ROW_PLAN_LUMA_CHUNKS = YUV8_ROW_PLAN_PIXELS / 16 + 1,
  YUV8_ROW_PLAN_CHROMA_CHUNKS = YUV8_ROW_PLAN_PAIRS / 8 + 2
};

// 16 consecutive destination bytes (luma bytes, or the chroma group of 8
// pairs) gathered from the source bytes src + offset[i].
typedef struct Yuv8GatherChunk {
  int32_t dst;         // first destination byte: luma index, or chroma offset in the plane
  int32_t src;         // first byte of the windows; the last one ends at the highest byte read
  uint8_t windows;     // 16-byte source windows from src: 1, 2, 4 or 8; 0: copied pixel by pixel
  uint8_t contiguous;  // the 16 source bytes follow each other
  uint8_t partial;     // lanes whose offset is 0xFF are not written
  uint8_t reserved;
  uint8_t offset[16];
} Yuv8GatherChunk;

// The chunks of one plane by kind: whole ones of one, two, four and eight
// windows, then the rest (partial, or copied pixel by pixel).
typedef struct Yuv8GatherCounts {
  int32_t chunks;
  int32_t windows[4];  // whole chunks of 1, 2, 4 and 8 windows
  int32_t lowestRead;  // lowest source byte a window reads (0 when none reads)
} Yuv8GatherCounts;

// What the chroma chunks of a plan read, in the planned row's chroma
// offsets: the source pairs whose bytes they take are firstPair ..
// lastPair, and [first, end) holds those pairs' groups and every window
// the chunks load.
typedef struct Yuv8ChromaReads {
  int32_t first, end;
  int32_t firstPair, lastPair;
} Yuv8ChromaReads;

// One mapped row without skips, planned for replay on rows shifted by any
// offsets. count 0: nothing planned.
typedef struct Yuv8MappedRowPlan {
  int32_t count;                // pixels of the run
  int32_t dstFirst;             // destination index of the run's first pixel
  int32_t step;                 // +1 or -1
  int32_t level;                // the YUV8_SIMD_ level it replays at
  int32_t firstPair, endPairs;  // destination pairs touched: firstPair .. endPairs - 1
  // A run under 16 pixels has no luma chunks: it is copied pixel by pixel.
  Yuv8GatherCounts lumaCounts;
  Yuv8GatherCounts chromaCounts;
  Yuv8ChromaReads chromaReads;
  int32_t source[YUV8_ROW_PLAN_PIXELS];     // source pixel of run pixel j
  int32_t pairSource[YUV8_ROW_PLAN_PAIRS];  // source pixel whose pair ends in pair firstPair + k
  Yuv8GatherChunk luma[YUV8_ROW_PLAN_LUMA_CHUNKS];
  Yuv8GatherChunk chroma[YUV8_ROW_PLAN_CHROMA_CHUNKS];
} Yuv8MappedRowPlan;

// Plans the mapped row of destination pixels di, di + step, ... (count of
// them) from source pixels srcBias + srcIndex[j]. Negative entries at either
// end are left out; returns 0 (plan emptied) when a negative entry lies
// between copied ones, nothing is copied, or the run is longer than the plan.
int32_t yuv8PlanMappedRow(Yuv8MappedRowPlan* plan, const int32_t* srcIndex, int32_t srcBias,
                          int32_t di, int32_t step, int32_t count);
// The planned row shifted by srcShift source and dstShift destination
// indexes: the bytes yuv8CopyMappedRow leaves for the same pixels. src and
// dst share no bytes; every shifted index lies inside its picture.
void yuv8CopyPlannedRow(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                        int32_t srcShift, uint8_t* dst, int32_t dstPlane, int32_t dstShift);
// yuv8CopyPlannedRow on rows k = 0, 1, ... rows - 1 in turn, row k shifted
// by srcShifts[k] and dstShifts[k]: the same bytes, but rows whose luma and
// chroma pairs lie apart replay each chunk on several rows in a row.
void yuv8CopyPlannedRows(const Yuv8MappedRowPlan* plan, const uint8_t* src, int32_t srcPlane,
                         const int32_t* srcShifts, uint8_t* dst, int32_t dstPlane,
                         const int32_t* dstShifts, int32_t rows);

#ifdef __cplusplus
}  // extern "C"
#endif

static_assert(sizeof(Yuv8GatherChunk) == 28, "Yuv8GatherChunk");

#endif  // VX_YUV8_YUV8MAPPEDROW_H
