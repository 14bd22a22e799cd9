// Fall-down's geometry and per-field tables: where each area line takes
// input 0's pixels from, worked out once per field for the render and its
// kernels (effects/falldownKernels.h) to share.
#ifndef VX_EFFECTS_FALLDOWNTABLES_H
#define VX_EFFECTS_FALLDOWNTABLES_H

#include "effects/falldown.h"
#include "yuv8/yuv8Types.h"

// Where one output line takes its pixels: hinged counts the columns from the
// hinge (x, or W - x on the right), and column x reads source column
// hinged*S/1024 - rowX (mirrored on the right) of source line
// (hinged*C/1024 + rowY)/2, each quotient rounded down.
struct FalldownLineMap {
  int32_t S, C, rowX, rowY, W, H;
  bool rightHinge;
};

// The map of the line y lines below the hinge.
FalldownLineMap falldownLineMap(const FalldownMotion& m, const ImageArea* area, int32_t y,
                                bool rightHinge);

// The source of column x; false when it lies outside the area.
bool falldownSource(const FalldownLineMap& map, int32_t x, int32_t* sx, int32_t* sy);

// Where one output line's pixels go and come from.
struct FalldownLinePlace {
  const uint8_t* src;
  uint8_t* dst;
  int32_t srcChroma, dstChroma, srcOrigin, srcWidth, rowStart;
};

// The place of area line dy.
FalldownLinePlace falldownLinePlace(const ImageView* input0, const ImageView* out,
                                    const ImageArea* area, int32_t dy);

// The columns [start, end) of one line that input 0 covers.
struct FalldownRun {
  int32_t start, end;
};

// Where input 0 covers area line dy: no columns above the dropped picture.
FalldownRun falldownCoveredRun(const FalldownMotion& m, const ImageArea* area, int32_t dy,
                               bool rightHinge);

// One output line of input 0: its covered run, the table of source offsets
// and the base they are added to, the work picture's index of its column 0,
// and the source line of its table line 0 in input 0 (base less that
// line's start is then its column shift).
struct FalldownLine {
  FalldownRun run;
  const int32_t* offset;
  int32_t base, rowStart, parity, sourceRow;
};

// What a group of 16 columns takes from the tables (see the AVX2 kernels):
// the offset of its first window from a line's base, the number of source
// lines it spans, its first source line and column, its columns and lines
// less the first ones, and those of its odd columns twice (for U and for
// V). oddFirstColumn is the first source column of its odd columns and
// oddOrigin the offset of that column on its first line, as origin.
struct FalldownGroup {
  int32_t origin, lines, firstLine, firstColumn, oddOrigin, oddFirstColumn;
  uint8_t column[16], line[16], columnOdd[16], lineOdd[16];
};

// The whole groups of 16 columns from column `from` on, for the lines
// whose groups start there (lines starting at work picture index -from
// mod 16): groups[parity] holds them for lines of that parity, or is null
// when no such line has a whole group or they could not be planned, and
// mostLines[parity] is the most source lines one of them spans.
struct FalldownPhase {
  FalldownGroup* groups[2];
  int32_t firstGroup[2];  // the index among the phase's groups of groups[parity][0]
  int32_t count[2];       // the groups planned from there on
  int32_t mostLines[2];
};

// Input 0's chroma restaged for the AVX2 kernels (effects/falldownPairsAvx2.cpp).
struct FalldownPairs;

// The column terms of every line's sources, made once per field. A line
// with row terms rowX and rowY = 2k + b reads column x from source column
// column[x] -+ rowX (- on the left hinge) of source line k + line[b][x], at
// k * srcWidth -+ rowX + offset[b][x] from the area's origin in input 0.
// lines has room for the area's lines. columnByte and lineByte hold the low
// bytes of column and line, for kernels that work on differences below 256.
// What a kernel stages for the field: phases, by the column their groups
// start from, hold the planned groups, all in groupBlock, and pairs the
// restaged chroma; each null or empty until made.
struct FalldownColumns {
  FalldownLine* lines;
  int32_t* column;
  int32_t* line[2];
  int32_t* offset[2];
  uint8_t* columnByte;
  uint8_t* lineByte[2];
  FalldownPhase phases[16];
  FalldownGroup* groupBlock;
  FalldownPairs* pairs;
};

// Room for the tables of W columns and H lines, nothing staged yet; false
// when there is no memory for them. Freed with falldownFreeColumns.
bool falldownAllocColumns(int32_t W, int32_t H, FalldownColumns* c);
void falldownFreeColumns(FalldownColumns* c);

// The source of every area line whose run is found: its offsets, base,
// work picture index and source line.
void falldownPlanLines(const FalldownColumns& columns, const FalldownMotion& m,
                       const ImageView* input0, const ImageView* out, const ImageArea* area,
                       bool rightHinge);

// The planes input 0's pixels move between; srcWidth and srcPixels are
// input 0's width and pixel count.
struct FalldownPlanes {
  const uint8_t* src;
  const uint8_t* srcChroma;
  uint8_t* dst;
  uint8_t* dstChroma;
  int32_t srcWidth, srcPixels;
};

FalldownPlanes falldownPlanes(const ImageView* input0, const ImageView* out);

// The column from which a line's whole groups start.
int32_t falldownLinePhase(const FalldownLine& line);

// The whole groups of the line's run: the first column of them in *g0 and
// their number in *count.
void falldownLineWholeGroups(const FalldownLine& line, int32_t* g0, int32_t* count);

// The planned groups of the line's whole groups, its first column of them
// in *g0 and their number in *count; none when they are not planned for it.
const FalldownGroup* falldownLineGroups(const FalldownColumns& c, const FalldownLine& line,
                                        int32_t* g0, int32_t* count);

// Where the first and the last windows start that the planned groups
// [first, last] of a line read, `lines` source lines each.
void falldownGroupsStarts(const FalldownPlanes& p, const FalldownLine& line,
                          const FalldownGroup& first, const FalldownGroup& last, int32_t lines,
                          int32_t* start, int32_t* lastStart);

#endif  // VX_EFFECTS_FALLDOWNTABLES_H
