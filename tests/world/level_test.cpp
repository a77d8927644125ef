// Grid queries at and beyond the border, and the built-in level.
#include "world/level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "world_fixture.h"

namespace tavik {
namespace {

using test::WorldTest;

class LevelTest : public WorldTest {};

// Reads beyond the grid answer as wall kind 1, which is never open, so a caller can look at a
// neighbour of a border cell without its own range check. Writes out there must leave the grid
// untouched.
TEST_F(LevelTest, OutsideTheGridIsWallAndClosed) {
  struct Case {
    // Cells are stored at y * 32 + x, so an unchecked (32, 0) would read index 32, the real cell
    // (0, 1), and (-1, 5) would read index 159, which is (31, 4). The two extreme values need the
    // range check to come before the arithmetic: INT32_MAX * 32 overflows.
    int32_t x, y;
  } outside[] = {{-1, 5}, {32, 0}, {0, 32}, {-1, -1}, {INT32_MIN, 0}, {0, INT32_MAX}};
  for (const Case& c : outside) {
    EXPECT_EQ(CellAt(W(), c.x, c.y), 1) << c.x << "," << c.y;
    EXPECT_FALSE(IsOpenCell(W(), c.x, c.y)) << c.x << "," << c.y;
  }
  uint8_t before[kCellCount];
  std::copy(std::begin(W().Level.Grid), std::end(W().Level.Grid), before);
  // Unchecked, these two writes would land inside the array, at 3 * 32 + 32 = 128 and 3 * 32 - 1 =
  // 95, so the whole grid is compared with the copy.
  SetCell(W(), 32, 3, 5);
  SetCell(W(), -1, 3, 5);
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(W().Level.Grid)));
}

TEST_F(LevelTest, KindsForSolidityAndOpenness) {
  for (int32_t kind = 0; kind < 16; ++kind) {
    SetCell(W(), 3, 4, static_cast<uint8_t>(kind));
    EXPECT_EQ(CellAt(W(), 3, 4), kind);
    // Solid and open are not opposites: kind 10 is both, while kind 8 is solid and closed.
    EXPECT_EQ(IsSolid(kind), kind != 0 && kind != 6) << kind;
    EXPECT_EQ(IsOpenCell(W(), 3, 4), kind == 0 || kind == 6 || kind == 10) << kind;
  }
}

TEST_F(LevelTest, BuiltInLevelMatchesItsMap) {
  // Rows run along y and characters along x, so rows[8][10] is the '5' in the long wall. A dot
  // stands for kind 0 and a digit for its own kind.
  const char* rows[32] = {
      "11111111111111111111111111111111", "1...................2..........1", "1...................2..........1",
      "1...................2..........1", "1...7..7............2..........1", "1...................2..........1",
      "1...................2..........1", "1...................2..........1", "133333333353333333332..........1",
      "1...................2..........1", "1...................2..........1", "1...................2..........1",
      "1....4.........4....2..........1", "1...................2..........1", "1..............................1",
      "1...................2..........1", "1...................2..........1", "1...................2..........1",
      "1.......7...7.......2..........1", "1...................2..........1", "1...................2..........1",
      "1...................2..........1", "1...................2..........1", "1...................2..........1",
      "1....33533..........2..........1", "1..............................1", "1..............................1",
      "1..............................1", "1..............................1", "1..............................1",
      "1..............................1", "11111111111111111111111111111111",
  };
  // Leftovers of an earlier level that the build must replace.
  W().Level.Grid[5 * 32 + 25] = 9;
  W().Level.ObjectCount = 3;
  W().Level.ExitCount = 2;
  W().Level.EventCount = 4;
  W().Level.Flags = 1;
  W().Level.Path[0] = 'x';
  W().Player.RemainderX = 500;
  W().Transition.LastTriggerCell = 77;
  W().Scene.Requested = 1;  // a scene-on-start level asked for its scene, then the built-in level replaced it
  BuildDefaultLevel(W());
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      int32_t expected = rows[y][x] == '.' ? 0 : rows[y][x] - '0';
      // The assert stops at the first wrong cell, since a shifted map would otherwise report
      // hundreds.
      ASSERT_EQ(CellAt(W(), x, y), expected) << "cell " << x << "," << y;
    }
  }
  // Spot checks independent of the drawing above, with x first: the corner where the two inner
  // walls meet, the 5 in the horizontal one and the gap in the vertical one.
  EXPECT_EQ(CellAt(W(), 20, 8), 2);
  EXPECT_EQ(CellAt(W(), 10, 8), 5);
  EXPECT_EQ(CellAt(W(), 20, 14), 0);
  EXPECT_EQ(W().Level.Path[0], 0);
  EXPECT_EQ(W().Player.X, 160);
  EXPECT_EQ(W().Player.Y, 160);
  EXPECT_EQ(W().Player.Angle, 0);
  EXPECT_EQ(W().Player.RemainderX, 0);
  EXPECT_EQ(W().Level.ObjectCount, 0);
  EXPECT_EQ(W().Level.ExitCount, 0);
  EXPECT_EQ(W().Level.EventCount, 0);
  EXPECT_EQ(W().Level.Flags, 0u);
  EXPECT_EQ(W().Level.CeilingColour, 0x383838u);
  EXPECT_EQ(W().Level.FloorColour, 0x222222u);
  // Cell indices start at 0, so -1 matches no cell.
  EXPECT_EQ(W().Transition.LastTriggerCell, -1);
  EXPECT_EQ(W().Scene.Requested, 0);
  EXPECT_EQ(W().Level.StartX, 2);
  EXPECT_EQ(W().Level.StartY, 2);
}

TEST_F(LevelTest, BuiltInLevelStartsUnlit) {
  // The lighting a loaded level left behind.
  LightingState& l = W().Lighting;
  l.Settings = LightingSettings{2, 200, 0, 1000, 10, 20};
  // Slots count from 1; element 0 is neither filled nor checked.
  for (int32_t slot = 1; slot <= kLightSlotCount; ++slot) {
    l.Slots[slot].X = 100 * slot;
    l.Slots[slot].Radius = 50;
    l.Slots[slot].Flags = kLightFlagOn;
  }
  for (uint32_t& colour : l.Lightmap) colour = 0x102030;
  l.LightTick = 999;
  BuildDefaultLevel(W());
  EXPECT_EQ(l.Settings.Mode, 0);
  EXPECT_EQ(l.Settings.Ambient, 40);
  EXPECT_EQ(l.Settings.FlashlightOn, 1);
  EXPECT_EQ(l.Settings.FlashlightRange, 384);
  EXPECT_EQ(l.Settings.FlashlightIntensity, 240);
  EXPECT_EQ(l.Settings.FlashlightHalfAngle, 45);
  const LightSource empty{};
  for (int32_t slot = 1; slot <= kLightSlotCount; ++slot) {
    // Comparing bytes also covers fields that the setup loop doesn't set.
    EXPECT_EQ(0, std::memcmp(&l.Slots[slot], &empty, sizeof(empty))) << "slot " << slot;
  }
  // Ambient 40 is 0x28, repeated in all three colour channels.
  for (int32_t i = 0; i < kCellCount; ++i) ASSERT_EQ(l.Lightmap[i], 0x282828u) << "cell " << i;
  EXPECT_EQ(l.LightTick, 0u);
}

}  // namespace
}  // namespace tavik
