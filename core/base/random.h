// The engine's random generator: the 32-bit Mersenne Twister MT19937 with a
// 53-bit uniform real in [0, 1) and a uniform integer in a closed range.
//
// A plain value embedded in its owner, used by one thread at a time. A new
// generator is seeded from a fixed key, so it gives the same sequence in
// every run until it is seeded again.
#pragma once

#include <cstdint>

namespace TL50 {

class TRandom {
 public:
  static constexpr int32_t kStateSize = 624;

  // Seeded with SeedArray over a fixed four-word key.
  TRandom();

  // The standard single-word initialisation.
  void Seed(uint32_t seed);
  // The standard initialisation by an array of count words. A missing key
  // (null or count <= 0) seeds as the one-word key {0}.
  void SeedArray(const uint32_t* key, int32_t count);

  uint32_t NextUInt32();
  // (a >> 5) * 2^26 + (b >> 6) over 2^53 for two consecutive outputs a, b.
  double NextDouble();
  // a + the integer part of NextDouble() * (b - a + 1), the range taken in
  // floating point: uniform in [a, b] when a <= b. Never overflows.
  int32_t RandomRange(int32_t a, int32_t b);

 private:
  void Regenerate();

  uint32_t mState[kStateSize];
  int32_t mPosition;  // next word to temper; kStateSize: regenerate first
};

// The same as generator.RandomRange(a, b).
inline int32_t RandomRange(TRandom& generator, int32_t a, int32_t b) {
  return generator.RandomRange(a, b);
}

}  // namespace TL50
