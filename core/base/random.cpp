/*
 * Implements the twister: seeding fills the state words, Regenerate rebuilds the whole array once
 * every kN outputs, and NextUInt32 tempers one word per call. NextDouble combines two outputs into
 * a double in [0, 1), and RandomRange scales that double into a closed integer range.
 */
#include "core/base/random.h"

namespace TL50 {

namespace {

constexpr int32_t kN = TRandom::kStateSize;
constexpr int32_t kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
// Any position at or above kN makes the next NextUInt32 regenerate first.
constexpr int32_t kNeverSeeded = kN + 1;

constexpr uint32_t kDefaultKey[4] = {0xD4C4CF4Bu, 0x3E2019A7u, 0xE6489797u, 0x5746FCB5u};

inline uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far) {
  uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  // Joins the top bit of one word with the low 31 bits of the next and mixes in the word kM places
  // ahead.
  return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

}  // namespace

TRandom::TRandom() : mState{}, mPosition(kNeverSeeded) { SeedArray(kDefaultKey, 4); }

void TRandom::Seed(uint32_t seed) {
  mState[0] = seed;
  for (int32_t i = 1; i < kN; ++i) {
    uint32_t previous = mState[i - 1];
    mState[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(i);
  }
  mPosition = kN;
}

void TRandom::SeedArray(const uint32_t* key, int32_t count) {
  static constexpr uint32_t kNoKey[1] = {0};
  if (key == nullptr || count <= 0) {
    key = kNoKey;
    count = 1;
  }
  Seed(19650218u);
  int32_t i = 1;
  int32_t j = 0;
  // Runs max(kN, count) steps so every state word and every key word take part at least once; i
  // wraps to 1 and copies the last word into word 0.
  for (int32_t k = (kN > count ? kN : count); k > 0; --k) {
    uint32_t previous = mState[i - 1];
    mState[i] = (mState[i] ^ ((previous ^ (previous >> 30)) * 1664525u)) + key[j] +
                static_cast<uint32_t>(j);
    if (++i >= kN) {
      mState[0] = mState[kN - 1];
      i = 1;
    }
    if (++j >= count) j = 0;
  }
  for (int32_t k = kN - 1; k > 0; --k) {
    uint32_t previous = mState[i - 1];
    mState[i] = (mState[i] ^ ((previous ^ (previous >> 30)) * 1566083941u)) -
                static_cast<uint32_t>(i);
    if (++i >= kN) {
      mState[0] = mState[kN - 1];
      i = 1;
    }
  }
  // Setting the top bit keeps the state from being all zero, which Twist would leave at zero for
  // every later output.
  mState[0] = 0x80000000u;
  mPosition = kN;
}

void TRandom::Regenerate() {
  int32_t k = 0;
  // The three loops split the ring so k + kM wraps: the second loop reads words already rebuilt at
  // the start, and the last word pairs with the new word 0.
  for (; k < kN - kM; ++k) mState[k] = Twist(mState[k], mState[k + 1], mState[k + kM]);
  for (; k < kN - 1; ++k) mState[k] = Twist(mState[k], mState[k + 1], mState[k + kM - kN]);
  mState[kN - 1] = Twist(mState[kN - 1], mState[0], mState[kM - 1]);
  mPosition = 0;
}

uint32_t TRandom::NextUInt32() {
  if (mPosition >= kN) Regenerate();
  uint32_t y = mState[mPosition++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

double TRandom::NextDouble() {
  // The two shifts keep 27 and 26 bits, so a * 2^26 + b is below 2^53 and the result stays under
  // 1.0.
  uint32_t a = NextUInt32() >> 5;
  uint32_t b = NextUInt32() >> 6;
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

int32_t TRandom::RandomRange(int32_t a, int32_t b) {
  double span = static_cast<double>(b) - static_cast<double>(a) + 1.0;
  // |NextDouble() * span| < 2^32, so the offset fits and a + offset lies
  // between a and b (or between b + 1 and a when b < a).
  int64_t offset = static_cast<int64_t>(NextDouble() * span);
  // Example: a = 1 and b = 6 give span 6, so the offset is 0 to 5 and the result is 1 to 6.
  return static_cast<int32_t>(static_cast<int64_t>(a) + offset);
}

}  // namespace TL50
