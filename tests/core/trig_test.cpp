// The sine and cosine tables every layer reads, worked out by the compiler.
#include "core/trig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavik {
namespace {

TEST(TrigTables, AtTheQuarterTurns) {
  struct Case {
    int32_t angle, sin, cos;
  } cases[] = {{0, 0, 65536}, {64, 46341, 46341}, {128, 65536, 0}, {256, 0, -65536}, {384, -65536, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(kSinTable[c.angle], c.sin) << c.angle;
    EXPECT_EQ(kCosTable[c.angle], c.cos) << c.angle;
  }
}

// Every entry is the library's sine rounded half away from zero, as the tables were once built at start-up; a
// single entry off by one would move the player and every ray.
TEST(TrigTables, EveryEntryIsTheRoundedValue) {
  for (int32_t i = 0; i < kAngleCount; ++i) {
    double a = 3.14159265358979323846 * i / 256.0;
    EXPECT_EQ(kSinTable[i], std::lround(std::sin(a) * 65536.0)) << i;
    EXPECT_EQ(kCosTable[i], std::lround(std::cos(a) * 65536.0)) << i;
  }
}

// Made by the compiler: usable where only a constant will do.
static_assert(kSinTable[128] == 65536 && kCosTable[0] == 65536 && kCosTable[256] == -65536);

}  // namespace
}  // namespace tavik
