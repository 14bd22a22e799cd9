// Single-pixel access by linear index, and copies of pixel runs.
// A pixel operation always covers the luma byte and the pixel's chroma pair.
//
// The single-pixel operations find the chroma pair from the linear index; the
// run copies find it from the row and the column (U at w*h + y*w + (x & ~15) +
// ((x >> 1) & 7)), which is the same byte whenever w is a multiple of 16. On
// other widths the row form of the last rows can point past the buffer: such
// a chroma byte is neither read nor written.
#ifndef VX_YUV8_YUV8FASTCOPYLINE_H
#define VX_YUV8_YUV8FASTCOPYLINE_H

#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Offset of the U byte of chroma pair p (pixels 2p and 2p + 1) within the
// chroma plane: pairs come in groups of 8 U then 8 V bytes. V is 8 further.
static inline int32_t yuv8PairIndexOffset(int32_t p) { return 16 * (p >> 3) + (p & 7); }

// Offset of the U byte of linear pixel i within the chroma plane; V is 8 further.
static inline int32_t yuv8PairOffset(int32_t i) { return yuv8PairIndexOffset(i >> 1); }

// Offset of the U byte of linear pixel i in a w x h picture; V is 8 further.
static inline int32_t yuv8ChromaIndex(int32_t width, int32_t height, int32_t i) {
  return width * height + yuv8PairOffset(i);
}

// U and V of pixel si's pair -> pixel di's pair, the chroma planes starting
// at byte sPlane of s and dPlane of d. For inner loops that hoist the planes.
static inline void yuv8CopyPairInPlanes(const uint8_t* s, int32_t sPlane, int32_t si, uint8_t* d,
                                        int32_t dPlane, int32_t di) {
  const int32_t sc = sPlane + yuv8PairOffset(si), dc = dPlane + yuv8PairOffset(di);
  d[dc] = s[sc];
  d[dc + 8] = s[sc + 8];
}

// yuv8CopyPixel without the call: luma, then U, then V, so a picture copied
// onto itself reads and writes in the same order as the pixel operation.
static inline void yuv8CopyPixelInPlanes(const uint8_t* s, int32_t sPlane, int32_t si, uint8_t* d,
                                         int32_t dPlane, int32_t di) {
  d[di] = s[si];
  yuv8CopyPairInPlanes(s, sPlane, si, d, dPlane, di);
}

// triple <- Y, U, V of pixel i. Indexes are not checked.
void yuv8GetPixel(const ImageView* view, int32_t i, YuvTriple* triple);
// pixel i <- the triple, unclamped.
void yuv8PutPixel(const ImageView* view, int32_t i, const YuvTriple* triple);
// Luma and chroma pair of src pixel srcIndex -> dst pixel dstIndex.
void yuv8CopyPixel(const ImageView* src, int32_t srcIndex, const ImageView* dst, int32_t dstIndex);
// U and V of the chroma pairs p0..p1 (pair p: linear pixels 2p and 2p+1)
// between two chroma planes, given by their first bytes, at the same offsets;
// nothing when p1 < p0. The planes must not overlap.
void yuv8CopyPairs(const uint8_t* srcChroma, uint8_t* dstChroma, int32_t p0, int32_t p1);
// Pixels di..di + count - 1 of dst <- pixels si..si + count - 1 of src
// (linear indexes inside the pictures, which share no bytes): the bytes one
// yuv8CopyPixel per pixel, left to right, leaves. The luma is one block and
// the pairs one shifted pair run, whatever the shift.
void yuv8CopyPixelRun(const ImageView* src, int32_t si, const ImageView* dst, int32_t di,
                      int32_t count);
// Whether yuv8CopyPixelRun from si onto di moves the pairs by whole groups
// (then they are copied as blocks, else regrouped).
static inline int32_t yuv8PixelRunMovesGroups(int32_t si, int32_t di) {
  return (((si - di + 1) >> 1) & 7) == 0;
}
// yuv8CopyPixel with both offsets taken from `origin` (x then y, e.g. &area->left),
// each in its own picture's width. Nothing is checked.
void yuv8CopyPixelRelative(const ImageView* src, int32_t srcOffset, const ImageView* dst,
                           int32_t dstOffset, const int32_t* origin);

// Run copies. Source columns sx0..sx1 (inclusive) of row sy land at columns
// dx0.. of row dy. A source or destination row outside its picture copies
// nothing; otherwise each pixel is skipped alone when its source or
// destination column lies outside its picture.
// Left to right.
void yuv8CopyLineForward(const ImageView* src, const ImageView* dst, int32_t sx0, int32_t sy,
                         int32_t sx1, int32_t dx0, int32_t dy);
// Right to left.
void yuv8CopyLineBackward(const ImageView* src, const ImageView* dst, int32_t sx0, int32_t sy,
                          int32_t sx1, int32_t dx0, int32_t dy);
// Right to left when sx0 < dx0, else left to right: safe for a shift within one row.
void yuv8CopyLine(const ImageView* src, const ImageView* dst, int32_t sx0, int32_t sy, int32_t sx1,
                  int32_t dx0, int32_t dy);
// yuv8CopyLine with every coordinate relative to the area's origin; still
// clipped to the pictures, not to the area.
void yuv8CopyLineRelative(const ImageView* src, const ImageView* dst, const ImageArea* area,
                          int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy);
// Left to right in area coordinates, clipped to the area (the same bounds for
// source and destination). The area must lie inside both pictures, which
// share no bytes.
void yuv8CopyLineInArea(const ImageView* src, const ImageView* dst, const ImageArea* area,
                        int32_t sx0, int32_t sy, int32_t sx1, int32_t dx0, int32_t dy);
// Rows sy0..sy1 (inclusive) of column sx land at rows dy0.. of column dx, top
// to bottom; a column outside its picture copies nothing, a row outside is skipped.
void yuv8CopyColumn(const ImageView* src, const ImageView* dst, int32_t sx, int32_t sy0,
                    int32_t sy1, int32_t dx, int32_t dy0);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_YUV8_YUV8FASTCOPYLINE_H
