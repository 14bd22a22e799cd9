// Plain reference path for tests of the alpha-mask wipe: the field one
// pixel at a time over the stretched mask the engine made.
#ifndef VX_TESTS_SUPPORT_REFERENCEALPHA_H
#define VX_TESTS_SUPPORT_REFERENCEALPHA_H

#include <cstdint>

#include "yuv8/yuv8Crop.h"
#include "yuv8/yuv8Types.h"
#include "yuv8/yuv8fastcopyline.h"

namespace vxtest {

// Chooses, for each area pixel, from the first picture (a) when mask level m lies below threshold
// = 255*n/N, from the second (b) at threshold+band or above with band = 255/N, and otherwise
// writes their rounded-down mean. For N=4, n=1: threshold 63 and band 63, so m 0..62 copies a,
// 63..125 averages, and 126 upward copies b.
inline void refAlphaField(const uint8_t* scaledMask, int32_t N, int32_t n,
                          const ImageView* incoming, const ImageView* outgoing,
                          const ImageView* work, const ImageArea& area, int32_t reverse) {
  // Reverse swaps the pictures and counts the field from the end (N-n).
  const ImageView* a = reverse ? outgoing : incoming;
  const ImageView* b = reverse ? incoming : outgoing;
  const int32_t threshold = 255 * (reverse ? N - n : n) / N, band = 255 / N;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      // One index serves the mask and all three pictures, so they must share work's width.
      const int32_t i = y * work->width + x, m = scaledMask[i];
      if (m < threshold) {
        yuv8CopyPixel(a, i, work, i);
      } else if (m >= threshold + band) {
        yuv8CopyPixel(b, i, work, i);
      } else {
        YuvTriple pa, pb;
        yuv8GetPixel(a, i, &pa);
        yuv8GetPixel(b, i, &pb);
        const YuvTriple mean = {static_cast<uint8_t>((pa.y + pb.y) >> 1),
                                static_cast<uint8_t>((pa.u + pb.u) >> 1),
                                static_cast<uint8_t>((pa.v + pb.v) >> 1)};
        yuv8PutPixelCropped(work, i, &mean);
      }
    }
  }
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_REFERENCEALPHA_H
