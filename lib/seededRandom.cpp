/*
 * seedEffectRandom fills 31 words from the seed by repeated multiplication by 16807 modulo
 * 2147483647 and sets the two taps 3 apart. effectRand adds the rear word into the front word,
 * moves both taps round the ring, and returns the sum shifted right by one.
 */
#include "lib/seededRandom.h"

namespace {

constexpr int32_t kWords = 31;
constexpr int32_t kTapDistance = 3;
// The first 310 numbers of a new sequence are dropped, as the C library does.
constexpr int32_t kDiscarded = 10 * kWords;

}  // namespace

void seedEffectRandom(EffectRandom* random, uint32_t seed) {
  if (seed == 0) seed = 1;
  int32_t word = static_cast<int32_t>(seed);
  random->words[0] = word;
  // word = 16807 * word % 2147483647, without overflow (Schrage's method).
  for (int32_t i = 1; i < kWords; ++i) {
    // 127773 is 2147483647 / 16807 and 2836 is the remainder, so neither product overflows
    // int32_t.
    const int32_t hi = word / 127773, lo = word % 127773;
    word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    random->words[i] = word;
  }
  random->front = kTapDistance;
  random->rear = 0;
  for (int32_t i = 0; i < kDiscarded; ++i) effectRand(random);
}

int32_t effectRand(EffectRandom* random) {
  uint32_t* words = reinterpret_cast<uint32_t*>(random->words);
  // The sum wraps modulo 2^32 as an unsigned value; the shift by one keeps results within
  // 0..2147483647.
  const uint32_t value = words[random->front] + words[random->rear];
  words[random->front] = value;
  random->front = random->front + 1 < kWords ? random->front + 1 : 0;
  random->rear = random->rear + 1 < kWords ? random->rear + 1 : 0;
  return static_cast<int32_t>(value >> 1);
}
