// The library's own generator gives, for a seed, the numbers the C library's
// seeded rand gives (the plug-ins draw from the host's rand).
#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/seededRandom.h"

TEST(SeededRandom, DrawsTheSequenceOfTheCLibrarysSeededRand) {
  for (const uint32_t seed : {0u, 1u, 2u, 7u, 12345u, 2147483647u, 2147483648u, 4294967295u}) {
    EffectRandom random;
    seedEffectRandom(&random, seed);
    std::srand(seed);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(effectRand(&random), std::rand()) << "seed " << seed << ", draw " << i;
    }
  }
}

TEST(SeededRandom, GeneratorsDoNotShareState) {
  EffectRandom a, b;
  seedEffectRandom(&a, 5);
  seedEffectRandom(&b, 5);
  for (int i = 0; i < 10; ++i) effectRand(&a);
  EffectRandom fresh;
  seedEffectRandom(&fresh, 5);
  EXPECT_EQ(effectRand(&b), effectRand(&fresh));
}
