// Copies of a mapped row: destination pixels di, di + step, ... take the
// source pixels an index table names. A stretch copies the same mapping onto
// many rows, so it can plan the row once (its luma and chroma bytes cut into
// 16-byte chunks, each a byte gather from a short source window, or where
// the processor has 64-byte byte permutes into chunks of up to 64 bytes,
// each one permute of two 64-byte windows) and replay the plan on every
// row, shifted by the row's offsets.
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
  YUV8_ROW_PLAN_CHROMA_CHUNKS = YUV8_ROW_PLAN_PAIRS / 8 + 2,
  YUV8_ROW_PLAN_WIDE_LUMA = YUV8_ROW_PLAN_LUMA_CHUNKS,
  YUV8_ROW_PLAN_WIDE_CHROMA = YUV8_ROW_PLAN_CHROMA_CHUNKS
};

// How a plan is replayed, each level a fallback for the ones above it:
// byte by byte, with 16-byte shuffles (SSSE3), with 32-byte shuffles that
// take two source windows of a 16-byte chunk at a time (AVX2), with 64-byte
// permutes over two 64-byte source windows (AVX-512 VBMI, x86-64 only). x86
// builds go above bytes only where the processor has the instructions.
enum {
  YUV8_REPLAY_BYTES = 0,
  YUV8_REPLAY_SHUFFLES = 1,
  YUV8_REPLAY_WINDOW_PAIRS = 2,
  YUV8_REPLAY_WIDE = 3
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

// Up to 64 consecutive destination bytes (luma bytes, or up to four chroma
// groups) gathered from the source bytes src + index[i]: two 64-byte
// windows from src, the second ending at the highest byte read. Only the
// lanes in `store` are written. `load` names the bytes from the lowest one
// read (bit i: byte src + i, then src + 64 + i), for replays that must not
// read the others.
typedef struct Yuv8WideChunk {
  uint64_t store;
  uint64_t load[2];
  int32_t dst;  // first destination byte: luma index, or chroma offset in the plane
  int32_t src;
  uint8_t index[64];
} Yuv8WideChunk;

// The wide chunks of one plane: those that read the second window only,
// then those that read both.
typedef struct Yuv8WideCounts {
  int32_t chunks;
  int32_t oneWindow;
  int32_t lowestRead;  // lowest window start (0 when there are no chunks)
} Yuv8WideCounts;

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
  int32_t level;                // YUV8_REPLAY_*: how the plan is replayed
  int32_t firstPair, endPairs;  // destination pairs touched: firstPair .. endPairs - 1
  // The 16-byte chunks cover what the wide ones (planned only for the wide
  // level) do not; a run under 16 pixels without wide chunks is copied
  // pixel by pixel.
  Yuv8GatherCounts lumaCounts;
  Yuv8GatherCounts chromaCounts;
  Yuv8WideCounts wideLumaCounts;
  Yuv8WideCounts wideChromaCounts;
  Yuv8ChromaReads chromaReads;
  int32_t source[YUV8_ROW_PLAN_PIXELS];     // source pixel of run pixel j
  int32_t pairSource[YUV8_ROW_PLAN_PAIRS];  // source pixel whose pair ends in pair firstPair + k
  Yuv8GatherChunk luma[YUV8_ROW_PLAN_LUMA_CHUNKS];
  Yuv8GatherChunk chroma[YUV8_ROW_PLAN_CHROMA_CHUNKS];
  Yuv8WideChunk wideLuma[YUV8_ROW_PLAN_WIDE_LUMA];
  Yuv8WideChunk wideChroma[YUV8_ROW_PLAN_WIDE_CHROMA];
} Yuv8MappedRowPlan;

// The highest replay level this processor runs (bytes outside x86 builds).
int32_t yuv8RowReplayLevel(void);

// Whether unscaled rows, pixel si of src onto pixel di of dst and the other
// rows shifted alike by whole rows, copy faster as shifted runs
// (yuv8CopyPixelRun) than by replaying a plan: always below the wide level;
// at the wide level when a width is not a multiple of 16 or their pairs
// move by whole groups on every row, as otherwise the wide replay regroups
// pairs faster than a run does.
int32_t yuv8UnscaledRowsAsRuns(const ImageView* src, int32_t si, const ImageView* dst, int32_t di);

// Plans the mapped row of destination pixels di, di + step, ... (count of
// them) from source pixels srcBias + srcIndex[j]. Negative entries at either
// end are left out; returns 0 (plan emptied) when a negative entry lies
// between copied ones, nothing is copied, or the run is longer than the plan.
int32_t yuv8PlanMappedRow(Yuv8MappedRowPlan* plan, const int32_t* srcIndex, int32_t srcBias,
                          int32_t di, int32_t step, int32_t count);
// As yuv8PlanMappedRow for replays at `level` (at most yuv8RowReplayLevel()).
// A plan's level may be lowered afterwards: every level replays the chunks
// of the levels above it too.
int32_t yuv8PlanMappedRowAt(Yuv8MappedRowPlan* plan, const int32_t* srcIndex, int32_t srcBias,
                            int32_t di, int32_t step, int32_t count, int32_t level);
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
static_assert(sizeof(Yuv8WideChunk) == 96, "Yuv8WideChunk");

#endif  // VX_YUV8_YUV8MAPPEDROW_H
