// The level text's decimal scales in 16.16: the 64-bit long division against the exact 128-bit quotient where the
// compiler has one, and a table of edge values that every target (32-bit Windows too) must give.
#include "level_text/decimal_fraction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace tavik::leveltext {
namespace {

struct FractionCase {
  uint64_t Numerator;
  uint64_t Denominator;
  uint32_t Expected;
};

// Halves on both sides of a step, the largest 16-digit fractions, and the smallest fractions that still round to
// 1/65536 or to nothing.
constexpr FractionCase kFractionCases[] = {
    {0, 10, 0},
    {5, 10, 32768},
    {1, 10, 6554},
    {9, 10, 58982},
    {25, 100, 16384},
    {75, 100, 49152},
    {99999, 100000, 65535},
    {999999, 1000000, 65536},
    {9999999999999999ull, 10000000000000000ull, 65536},
    {1, 10000000000000000ull, 0},
    {76293945, 10000000000000, 0},                // 0.00000762939450: a hair below half a step
    {76293946, 10000000000000, 1},                // 0.00000762939460: a hair above
    {152587890625ull, 10000000000000000ull, 1},   // exactly 1/65536
    {762939453125ull, 100000000000000000ull, 1},  // exactly half a step rounds up
    {5000076293945312ull, 10000000000000000ull, 32768},
    {5000076293945313ull, 10000000000000000ull, 32769},
};

TEST(DecimalFraction, EdgeValuesRoundToTheNearestStepHalvesUp) {
  for (const FractionCase& c : kFractionCases) {
    EXPECT_EQ(RoundedFraction16(c.Numerator, c.Denominator), c.Expected) << c.Numerator << " / " << c.Denominator;
  }
}

#if defined(__SIZEOF_INT128__)
uint32_t Exact(uint64_t numerator, uint64_t denominator) {
  const unsigned __int128 n = numerator;
  return static_cast<uint32_t>((n * 65536 + denominator / 2) / denominator);
}

TEST(DecimalFraction, MatchesThe128BitQuotient) {
  for (const FractionCase& c : kFractionCases) EXPECT_EQ(Exact(c.Numerator, c.Denominator), c.Expected);
  std::mt19937_64 random(20270104);
  uint64_t denominator = 1;
  for (int digits = 1; digits <= 16; ++digits) {
    denominator *= 10;
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, denominator / 2 - 1, denominator / 2, denominator - 1}) {
      ASSERT_EQ(RoundedFraction16(n, denominator), Exact(n, denominator)) << n << " / " << denominator;
    }
    for (int i = 0; i < 20000; ++i) {
      const uint64_t n = random() % denominator;
      ASSERT_EQ(RoundedFraction16(n, denominator), Exact(n, denominator)) << n << " / " << denominator;
    }
  }
}
#endif

}  // namespace
}  // namespace tavik::leveltext
