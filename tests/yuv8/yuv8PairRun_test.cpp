// Shifted chroma pair runs against a pair-by-pair copy, at every width of
// group steps the processor has: every shift phase, runs starting and ending
// inside groups, and a source that ends right after the last pair read and
// a destination that ends right after the last pair written (their buffers
// exactly that long, so a sanitizer build catches an access beyond them; a
// picture's last chroma group may be cut short so).
#include "yuv8/yuv8PairRun.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

int32_t pairU(int32_t q) { return 16 * (q >> 3) + (q & 7); }

// The levels this processor runs.
std::vector<int32_t> simdLevels() {
  std::vector<int32_t> levels;
  for (int32_t level = YUV8_SIMD_SSE2; level <= yuv8SimdLevel(); ++level) levels.push_back(level);
  return levels;
}

TEST(CopyShiftedPairs, MatchesPairByPairCopiesForEveryShiftAndRun) {
  std::mt19937 gen(7);
  for (int32_t shift = -19; shift <= 19; ++shift) {
    for (int32_t q0 = 0; q0 < 24; ++q0) {
      for (int32_t q1 = q0 - 1; q1 < q0 + 72; ++q1) {
        if (q0 + shift < 0) continue;
        // The source holds the pairs read and, a third of the time, nothing after them.
        const int32_t needed = q1 < q0 ? 0 : pairU(q1 + shift) + 9;
        const int32_t srcEnd = needed + 48 * ((q1 - q0 + 1) % 3);
        std::vector<uint8_t> src(static_cast<size_t>(srcEnd));
        for (uint8_t& b : src) b = static_cast<uint8_t>(gen());
        // The destination, likewise, now and then ends with the last pair.
        const bool dstCut = q1 >= q0 && (q1 - q0) % 3 == 1;
        std::vector<uint8_t> dst(static_cast<size_t>(dstCut ? pairU(q1) + 9 : pairU(q0 + 80) + 16),
                                 0xA5);
        std::vector<uint8_t> expected = dst;
        for (int32_t q = q0; q <= q1; ++q) {
          expected[static_cast<size_t>(pairU(q))] = src[static_cast<size_t>(pairU(q + shift))];
          expected[static_cast<size_t>(pairU(q) + 8)] =
              src[static_cast<size_t>(pairU(q + shift) + 8)];
        }
        for (const int32_t simd : simdLevels()) {
          std::vector<uint8_t> out = dst;
          yuv8CopyShiftedPairsAt(src.data(), srcEnd, out.data(), q0, q1, shift, simd);
          ASSERT_EQ(out, expected) << "shift " << shift << ", pairs " << q0 << ".." << q1
                                   << ", source of " << srcEnd << " bytes, level " << simd;
        }
      }
    }
  }
}

}  // namespace
