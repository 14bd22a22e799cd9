// Nearest-neighbour copy of a rectangle of one picture onto a rectangle of
// another (or the same) picture of any size. Rectangles name two corner
// pixels, both inclusive; corners given in reverse order mirror.
//
// A stretch first sets up one row: two tables map each destination column k
// to a source and a destination pixel index (-1: the column is not copied).
// Every destination row then walks those tables, shifted by its row offset.
// A row has at most 4095 destination columns. The setup also plans the
// row's copy once (Yuv8MappedRowPlan) for the rows between two pictures,
// unless a rectangle's rows are unscaled (each a shifted run).
// The tables belong to the caller (a module keeps one set as static
// storage, a library instance its own), so stretches with different tables
// never meet.
#ifndef VX_YUV8_YUV8AREA_H
#define VX_YUV8_YUV8AREA_H

#include "yuv8/yuv8MappedRow.h"
#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Start corner (x0, y0) and opposite corner (x1, y1), both inclusive.
typedef struct CornerRect {
  int32_t x0;
  int32_t y0;
  int32_t x1;
  int32_t y1;
} CornerRect;

enum { YUV8_STRETCH_COLUMNS = 4096 };

// The row set up last, rebuilt by each row setup. Zero-filled is a valid
// start (no row set up).
typedef struct Yuv8StretchTables {
  int32_t yuv8StretchSrcIndex[YUV8_STRETCH_COLUMNS];
  int32_t yuv8StretchDstIndex[YUV8_STRETCH_COLUMNS];
  int32_t lastSrcRow;
  int32_t lastDstRow;
  int32_t lastSetupValid;  // 0: the last setup was refused, rows copy nothing
  // The copied columns of the last setup are one run: the first of them,
  // how many, the destination step and the setup's column count.
  int32_t firstCopied;
  int32_t copiedCount;
  int32_t dstStep;
  int32_t columns;
  int32_t filledEntries;  // entries 0.. of both tables the last setup filled
  // The copied run of the last setup, planned for its rows.
  Yuv8MappedRowPlan rowPlan;
} Yuv8StretchTables;

// Fills both tables for source row sy, columns sx0..sx1, onto destination
// row dy, columns dx0..dx1 (picture coordinates). Refuses the row (tables
// all 0, later row copies copy nothing) when sy or dy lies outside its
// picture or the destination is more than 4095 columns wide.
void yuv8StretchPrepare(Yuv8StretchTables* tables, const ImageView* src, const ImageView* dst,
                        int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy, int32_t dx1);
// Copies the row set up last, shifted down by srcRowOffset rows in src and
// dstRowOffset rows in dst; nothing when either shifted row lies outside its
// picture. sx0 and sx1 are not used.
void yuv8StretchRow(const Yuv8StretchTables* tables, const ImageView* src, const ImageView* dst,
                    int32_t sx0, int32_t srcRowOffset, int32_t sx1, int32_t dx0,
                    int32_t dstRowOffset, int32_t dx1);
// Stretches rectangle s of src onto rectangle d of dst (picture coordinates),
// clipped per pixel to the pictures. Nothing is copied when a start column
// lies outside its picture or the setup refuses the first row. Returns 0.
int32_t yuv8StretchRect(Yuv8StretchTables* tables, const ImageView* src, const CornerRect* s,
                        const ImageView* dst, const CornerRect* d);
// As yuv8StretchRect with both rectangles relative to the area's origin;
// only the start columns are held to the area's columns, everything else is
// clipped against the pictures. Returns 0.
int32_t yuv8StretchRectInArea(Yuv8StretchTables* tables, const ImageView* src, const CornerRect* s,
                              const ImageView* dst, const CornerRect* d, const ImageArea* area);
// The rectangle of dst (picture coordinates, x0 <= x1, y0 <= y1) whose
// pixels yuv8StretchRectInArea with the same arguments writes, every one of
// them (luma and chroma pair), and outside of which it writes no luma.
// Returns 0, leaving *covered alone, when the stretch writes nothing.
int32_t yuv8StretchRectInAreaCover(const ImageView* src, const CornerRect* s, const ImageView* dst,
                                   const CornerRect* d, const ImageArea* area, CornerRect* covered);
// As yuv8StretchRectInArea, but both rectangles are translated in place and
// stay in picture coordinates whether or not anything was copied.
int32_t yuv8StretchRectInAreaInPlace(Yuv8StretchTables* tables, const ImageView* src, CornerRect* s,
                                     const ImageView* dst, CornerRect* d, const ImageArea* area);

#ifdef __cplusplus
}  // extern "C"
#endif

static_assert(sizeof(CornerRect) == 16, "CornerRect is four 32-bit integers");

#endif  // VX_YUV8_YUV8AREA_H
