/*
 * Tests for TRandom. After Seed or SeedArray it must reproduce std::mt19937 and fixed expected
 * outputs. Two default-constructed generators must give the same sequence, and a null key with
 * length zero must be accepted. RandomRange must return values in a closed range, also across the
 * whole int32 range, and NextDouble must stay in [0, 1).
 */
#include "core/base/random.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace TL50 {
namespace {

TEST(RandomTest, SeedMatchesStandardGenerator) {
  TRandom generator;
  generator.Seed(5489u);
  // Both sides use the same seed, so any difference in state setup or tempering shows up in the
  // first outputs.
  std::mt19937 reference(5489u);
  // Past two regenerations of the state.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(generator.NextUInt32(), reference()) << "output " << i;
}

TEST(RandomTest, SeedArrayMatchesPublishedOutputs) {
  const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
  const uint32_t first[] = {1067595299u, 955945823u,  477289528u, 4107218783u, 4228976476u,
                            3344332714u, 3355579695u, 227628506u, 810200273u,  2591290167u};
  TRandom generator;
  generator.SeedArray(key, 4);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(generator.NextUInt32(), first[i]) << "output " << i;
  // Draws outputs 11 to 999 without checking them, so the next call is output 1000.
  for (int i = 10; i < 999; ++i) generator.NextUInt32();
  EXPECT_EQ(generator.NextUInt32(), 3460025646u);  // the 1000th

  // The 53-bit real is built from the first two outputs.
  generator.SeedArray(key, 4);
  EXPECT_EQ(generator.NextDouble(), 0.24856890158782508);
}

TEST(RandomTest, UnseededGeneratorsRepeatAndMissingKeysAreSafe) {
  TRandom a, b;
  // No Seed call: both generators start from the same default state.
  for (int i = 0; i < 700; ++i) ASSERT_EQ(a.NextUInt32(), b.NextUInt32());

  const uint32_t zero[] = {0};
  a.SeedArray(zero, 1);
  // Seeding with a null key of length zero must not read the pointer and must give the same state
  // as the one-word key.
  b.SeedArray(nullptr, 0);
  EXPECT_EQ(a.NextUInt32(), b.NextUInt32());
}

TEST(RandomTest, RangesStayClosed) {
  TRandom generator;
  std::set<int32_t> seen;
  bool negative = false, nonNegative = false;
  for (int i = 0; i < 1000; ++i) {
    // Equal bounds leave one choice, so the result is the bound itself.
    EXPECT_EQ(generator.RandomRange(3, 3), 3);
    // The free-function form of RandomRange takes the generator as its first argument and must
    // follow the same closed bounds.
    int32_t v = RandomRange(generator, -2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seen.insert(v);
    // The whole 32-bit range: the offset from INT32_MIN must not overflow.
    (generator.RandomRange(INT32_MIN, INT32_MAX) < 0 ? negative : nonNegative) = true;
    double d = generator.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // All five values from -2 to 2 appear in 1000 draws, so both ends of the range are reachable.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_TRUE(negative && nonNegative);
}

}  // namespace
}  // namespace TL50
