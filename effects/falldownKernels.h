// Fall-down's kernels: each plain C reference beside the AVX2 kernel of the
// same signature (in effects/falldownAvx2.cpp), and the table the render
// takes them from, chosen once per field by the SIMD level in force.
#ifndef VX_EFFECTS_FALLDOWNKERNELS_H
#define VX_EFFECTS_FALLDOWNKERNELS_H

#include "effects/falldownTables.h"

// Fills the column tables of W columns from column `from` on.
typedef void FalldownFillColumns(const FalldownMotion& m, int32_t W, int32_t srcWidth,
                                 bool rightHinge, int32_t from, const FalldownColumns& c);
void falldownFillColumnsC(const FalldownMotion& m, int32_t W, int32_t srcWidth, bool rightHinge,
                          int32_t from, const FalldownColumns& c);
void falldownFillColumnsAvx2(const FalldownMotion& m, int32_t W, int32_t srcWidth, bool rightHinge,
                             int32_t from, const FalldownColumns& c);

// Finds the covered run of every area line, as falldownCoveredRun.
typedef void FalldownFindRuns(const FalldownMotion& m, const ImageArea* area, bool rightHinge,
                              FalldownLine* lines);
void falldownFindRunsC(const FalldownMotion& m, const ImageArea* area, bool rightHinge,
                       FalldownLine* lines);
void falldownFindRunsAvx2(const FalldownMotion& m, const ImageArea* area, bool rightHinge,
                          FalldownLine* lines);

// Stages what falldownDrawRun of the same tier reads besides the planned
// lines (freed with the columns): nothing for the plain kernels.
typedef void FalldownStage(FalldownColumns* c, const FalldownPlanes& p, int32_t H);
void falldownStageC(FalldownColumns* c, const FalldownPlanes& p, int32_t H);
void falldownStageAvx2(FalldownColumns* c, const FalldownPlanes& p, int32_t H);

// Draws input 0's pixels of one planned line's run, luma and chroma pairs:
// each pair takes the source of its later covered pixel, as a copy in line
// order leaves it.
typedef void FalldownDrawRun(const FalldownPlanes& p, const FalldownColumns& c,
                             const FalldownLine& line);
void falldownDrawRunC(const FalldownPlanes& p, const FalldownColumns& c, const FalldownLine& line);
void falldownDrawRunAvx2(const FalldownPlanes& p, const FalldownColumns& c,
                         const FalldownLine& line);

struct FalldownKernels {
  FalldownFillColumns* fillColumns;
  FalldownFindRuns* findRuns;
  FalldownStage* stage;
  FalldownDrawRun* drawRun;
};

// The kernels of a YUV8_SIMD_ level: the one place fall-down checks it.
FalldownKernels falldownKernelsFor(int32_t level);

// The kernels of the level in force (yuv8SimdLevel).
FalldownKernels falldownKernelsInForce(void);

// Columns [x0, x1) of the line's run, as falldownDrawRunC draws them. A run
// split at even picture indexes may be drawn in parts, in order: no pair
// straddles two parts.
void falldownRunRange(const FalldownPlanes& p, const FalldownLine& line, int32_t x0, int32_t x1);

// Between the AVX2 kernels: the chroma pairs they stage for the field's
// planned groups (false when none are made), and the whole groups of a
// line drawn from them (false when they cannot be).
bool falldownMakePairs(const FalldownPlanes& p, FalldownColumns* c, int32_t H);
bool falldownLineGroupsPaired(const FalldownPlanes& p, const FalldownColumns& c,
                              const FalldownLine& line, const FalldownGroup* first, int32_t g0,
                              int32_t count);

#endif  // VX_EFFECTS_FALLDOWNKERNELS_H
