// The row kernels of the conversions between the hosts' layouts (packed
// YUYV and UYVY, planar 4:2:2) and the field layout. Each works on whole
// chroma groups of one line: a group is 16 pixels, whose 8 pairs' chroma
// the field layout holds as 8 U then 8 V bytes. Packed, a group is 32
// bytes; planar, 8 U and 8 V samples. The partial groups at a line's ends
// are the line drivers' (lib/pictureLayout.cpp) to move pair by pair.
//
// Every kernel leaves the bytes of its plain one (fieldLinesC), which is
// what the others are tested against; a wider one exists only where it is
// clearly faster than the one below it (bench/layoutBench.cpp times them).
#ifndef VX_LIB_FIELDLINES_H
#define VX_LIB_FIELDLINES_H

#include <cstddef>
#include <cstdint>

#include "yuv8/yuv8Cpu.h"

// `groups` groups from `packed` into `luma` (16 bytes a group) and `chroma`
// (the first group's U byte; 16 bytes a group), and back.
typedef void UnpackGroups(const uint8_t* packed, uint8_t* luma, uint8_t* chroma, size_t groups);
typedef void PackGroups(const uint8_t* luma, const uint8_t* chroma, uint8_t* packed, size_t groups);
// `groups` groups of U and V samples (8 of each a group) into `chroma`, and back.
typedef void PutPlanarGroups(const uint8_t* u, const uint8_t* v, uint8_t* chroma, size_t groups);
typedef void GetPlanarGroups(const uint8_t* chroma, uint8_t* u, uint8_t* v, size_t groups);

struct FieldLineKernels {
  UnpackGroups* unpackYuyv;
  UnpackGroups* unpackUyvy;
  PackGroups* packYuyv;
  PackGroups* packUyvy;
  PutPlanarGroups* putPlanar;
  GetPlanarGroups* getPlanar;
};

// Byte by byte: the reference.
extern const FieldLineKernels fieldLinesC;
#if defined(__SSE2__)
extern const FieldLineKernels fieldLinesSse2;
#endif
#if defined(YUV8_CPU_DISPATCH) && defined(__x86_64__)
// Unpacking two groups a step (lib/fieldLinesAvx2.cpp); the other kernels
// are SSE2's, which wider registers do not make clearly faster.
extern const FieldLineKernels fieldLinesAvx2;
UnpackGroups unpackYuyvAvx2, unpackUyvyAvx2;
#endif

// The widest kernels at a YUV8_SIMD_ level on this processor.
const FieldLineKernels& fieldLinesAt(int32_t level);

#endif  // VX_LIB_FIELDLINES_H
