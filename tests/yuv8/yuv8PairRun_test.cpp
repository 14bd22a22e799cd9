// Shifted chroma pair runs against a pair-by-pair copy: every shift phase,
// runs starting and ending inside groups, and a source that ends right after
// the last pair read (its buffer is exactly that long, so a sanitizer build
// catches a read beyond it).
#include "yuv8/yuv8PairRun.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

int32_t pairU(int32_t q) { return 16 * (q >> 3) + (q & 7); }

TEST(CopyShiftedPairs, MatchesPairByPairCopiesForEveryShiftAndRun) {
  std::mt19937 gen(7);
  for (int32_t shift = -19; shift <= 19; ++shift) {
    for (int32_t q0 = 0; q0 < 24; ++q0) {
      for (int32_t q1 = q0 - 1; q1 < q0 + 40; ++q1) {
        if (q0 + shift < 0) continue;
        // The source holds the pairs read and, half the time, nothing after them.
        const int32_t needed = q1 < q0 ? 0 : pairU(q1 + shift) + 9;
        const int32_t srcEnd = (q1 & 1) ? needed : needed + 48;
        std::vector<uint8_t> src(static_cast<size_t>(srcEnd));
        for (uint8_t& b : src) b = static_cast<uint8_t>(gen());
        std::vector<uint8_t> dst(static_cast<size_t>(pairU(q0 + 48) + 16), 0xA5);
        std::vector<uint8_t> expected = dst;
        for (int32_t q = q0; q <= q1; ++q) {
          expected[static_cast<size_t>(pairU(q))] = src[static_cast<size_t>(pairU(q + shift))];
          expected[static_cast<size_t>(pairU(q) + 8)] =
              src[static_cast<size_t>(pairU(q + shift) + 8)];
        }
        yuv8CopyShiftedPairs(src.data(), srcEnd, dst.data(), q0, q1, shift);
        ASSERT_EQ(dst, expected) << "shift " << shift << ", pairs " << q0 << ".." << q1
                                 << ", source of " << srcEnd << " bytes";
      }
    }
  }
}

}  // namespace
