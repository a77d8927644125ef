// Player movement: 16.16 steps with carried fractions, the collision box, sliding, turning and the scene hand-off.
#include "sim/player.h"

#include <gtest/gtest.h>

#include <cstring>

#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::WorldTest;

// Filled by position, so kSA{0, 1, 1, 0, 0} is backward with strafe left. The turn keys are not
// among them; tests set those on the input directly.
struct Keys {
  uint8_t forward, backward, strafeLeft, strafeRight, run;
};

class PlayerTest : public WorldTest {
 protected:
  void SetUp() override { WorldTest::SetUp(); }
  // Clears the carried fractions along with the position, so that a case can name its exact
  // remainders. Keys already held stay held.
  void Place(int32_t x, int32_t y, int32_t angle) {
    W().Player.X = x;
    W().Player.Y = y;
    W().Player.Angle = angle;
    W().Player.RemainderX = 0;
    W().Player.RemainderY = 0;
  }
  // Writes all five walk keys, so none held in an earlier step lingers. Turn keys and presses keep
  // their values, which TurnsBeforeMoving relies on.
  void Hold(const Keys& k) {
    InputState& in = W().Input;
    in.Forward = k.forward;
    in.Backward = k.backward;
    in.StrafeLeft = k.strafeLeft;
    in.StrafeRight = k.strafeRight;
    in.Run = k.run;
  }
  void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) UpdatePlayer(W());
  }
  // The wall spans the grid from edge to edge, so the player cannot slip round its end.
  void WallColumn(int32_t column) {
    for (int32_t row = 0; row < kGridSize; ++row) SetCell(W(), column, row, 1);
  }
  void WallRow(int32_t row) {
    for (int32_t column = 0; column < kGridSize; ++column) SetCell(W(), column, row, 1);
  }
};

constexpr Keys kW{1, 0, 0, 0, 0};
constexpr Keys kD{0, 0, 0, 1, 0};
constexpr Keys kWD{1, 0, 0, 1, 0};
constexpr Keys kSA{0, 1, 1, 0, 0};
constexpr Keys kRunW{1, 0, 0, 0, 1};
constexpr Keys kRunWD{1, 0, 0, 1, 1};
constexpr Keys kWS{1, 1, 0, 0, 0};
constexpr Keys kNone{0, 0, 0, 0, 0};
constexpr Keys kWA{1, 0, 1, 0, 0};

struct OpenFieldCase {
  const char* name;
  int32_t angle;
  Keys keys;
  int32_t ticks;
  // Whole units moved from (1024, 1024), then what is left over in 1/65536 units. Nine diagonal
  // ticks add up to 9 * 139023 = 1251207, which is 19 units and 6023 left.
  int32_t dx, dy, remainderX, remainderY;
};

TEST_F(PlayerTest, MovesInTheOpen) {
  // Diagonal walking: V = 3 * 46341 = 139023 per axis per tick, 2 units and 7951 carried.
  const OpenFieldCase cases[] = {
      {"straight ahead, nothing carried", 0, kW, 1, 3, 0, 0, 0},
      {"straight ahead, ten ticks", 0, kW, 10, 30, 0, 0, 0},
      {"running", 0, kRunW, 4, 24, 0, 0, 0},
      {"along +y", 128, kW, 5, 0, 15, 0, 0},
      {"along -x", 256, kW, 5, -15, 0, 0, 0},
      {"strafing right while facing -y goes +x", 384, kD, 2, 6, 0, 0, 0},
      {"strafing right at angle 0 goes +y", 0, kD, 2, 0, 6, 0, 0},
      {"W and S cancel", 0, kWS, 3, 0, 0, 0, 0},
      {"diagonal, first tick", 0, kWD, 1, 2, 2, 7951, 7951},
      {"diagonal, fractions add up to a third unit by tick 9", 0, kWD, 9, 19, 19, 6023, 6023},
      {"diagonal, a long run", 0, kWD, 100, 212, 212, 8668, 8668},
      {"backwards diagonal truncates toward zero", 0, kSA, 9, -19, -19, -6023, -6023},
      {"forward at 135 degrees", 192, kW, 9, -19, 19, -6023, 6023},
      // (46341 + 46341) * 278046 needs 64 bits; the sum lands on exactly 6 units of y.
      {"running diagonally at 45 degrees", 64, kRunWD, 3, 0, 18, 0, 0},
      // A negative 16.16 product divides toward zero: flooring would carry -962.
      {"W and A at angle 4: a small negative y fraction", 4, kWA, 1, 2, -2, 14605, -961},
  };
  // The cases share one world: Place and Hold overwrite position, angle, fractions and walk keys
  // before each run.
  for (const OpenFieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    Place(1024, 1024, c.angle);
    Hold(c.keys);
    Ticks(c.ticks);
    EXPECT_EQ(W().Player.X - 1024, c.dx);
    EXPECT_EQ(W().Player.Y - 1024, c.dy);
    EXPECT_EQ(W().Player.RemainderX, c.remainderX);
    EXPECT_EQ(W().Player.RemainderY, c.remainderY);
    EXPECT_EQ(W().Player.Angle, c.angle);
    EXPECT_EQ(W().Screen.TickHalted, 0);
  }
}

TEST_F(PlayerTest, IdleKeepsTheCarriedFractions) {
  Place(1024, 1024, 0);
  Hold(kWD);
  Ticks(1);
  Hold(kNone);
  // Ticks without a key must not clear the fractions, or diagonal walking in short taps would lose
  // distance.
  Ticks(5);
  EXPECT_EQ(W().Player.X, 1026);
  EXPECT_EQ(W().Player.RemainderX, 7951);
  EXPECT_EQ(W().Player.RemainderY, 7951);
  // The next move starts from them: 7951 + 7951 + 139023 still makes 2 units.
  Hold(kWD);
  Ticks(1);
  EXPECT_EQ(W().Player.X, 1028);
  // 7951 carried and 139023 for the new step make 146974, which is 2 units and 15902 left.
  EXPECT_EQ(W().Player.RemainderX, 15902);
}

TEST_F(PlayerTest, TurnsBeforeMoving) {
  struct Case {
    int32_t angle;
    uint8_t left, right;
    // One tick turns by 4 on a circle of 512 and wraps at both ends: 2 - 4 gives 510, and 510 + 4
    // gives 2. Both keys together cancel.
    int32_t angleAfter;
  } turns[] = {{0, 0, 1, 4}, {2, 1, 0, 510}, {510, 0, 1, 2}, {100, 1, 1, 100}};
  for (const auto& c : turns) {
    Place(1024, 1024, c.angle);
    W().Input.TurnLeft = c.left;
    W().Input.TurnRight = c.right;
    Ticks(1);
    EXPECT_EQ(W().Player.Angle, c.angleAfter) << c.angle;
  }
  // Right and W together: the step already follows angle 4 (cos 65457, sin 3216).
  Place(1024, 1024, 0);
  // The last case above left both turn keys down, which would cancel the turn.
  W().Input.TurnLeft = 0;
  W().Input.TurnRight = 1;
  Hold(kW);
  Ticks(1);
  // Moving before turning would give 1027 with nothing carried. At angle 4 the step is 3 * 65457 =
  // 196371, just under 3 units, so X gains 2 and carries 65299.
  EXPECT_EQ(W().Player.X, 1026);
  EXPECT_EQ(W().Player.RemainderX, 196371 - 2 * 65536);
  EXPECT_EQ(W().Player.Y, 1024);
  // 3 * 3216 is less than one unit, so Y stays and the whole step is carried.
  EXPECT_EQ(W().Player.RemainderY, 9648);
}

struct WallCase {
  const char* name;
  bool column;  // the wall is a whole column (else a whole row)
  int32_t wallAt;
  // The start is the coordinate across the wall; the one along it is 1024.
  int32_t start, angle;
  int32_t stop;
};

TEST_F(PlayerTest, TheBoxStopsOneUnitFurtherFromWallsOnTheLowSide) {
  // The box includes its upper end: 17 units of clearance to a wall ahead on +x/+y, 16 on -x/-y.
  const WallCase cases[] = {
      {"wall starting at x=64", true, 1, 20, 0, 47},
      {"wall ending at x=63", true, 0, 100, 256, 80},
      {"wall starting at y=64", false, 1, 20, 128, 47},
      {"wall ending at y=63", false, 0, 100, 384, 80},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, as the wall of the case before would still stand.
    world = test::MakeWorld();
    if (c.column) {
      WallColumn(c.wallAt);
      Place(c.start, 1024, c.angle);
    } else {
      WallRow(c.wallAt);
      Place(1024, c.start, c.angle);
    }
    Hold(kW);
    // Thirty ticks ask for 90 units, more than any case has room for. From 100 the limit of 80 is
    // 20 units off, no multiple of 3, so the last step is cut short: 82, 81, 80. At 79 the low end
    // of the box would be at 63, inside the wall.
    Ticks(30);
    EXPECT_EQ(c.column ? W().Player.X : W().Player.Y, c.stop);
    EXPECT_EQ(c.column ? W().Player.Y : W().Player.X, 1024);
  }
}

TEST_F(PlayerTest, WalkingIntoAWallDropsOnlyThatAxisFraction) {
  WallColumn(1);
  Place(32, 1024, 0);
  W().Player.RemainderX = 40000;
  W().Player.RemainderY = 1234;
  Hold(kW);
  Ticks(5);  // 32 + 5 * 3 = 47: touching, not yet blocked
  EXPECT_EQ(W().Player.X, 47);
  EXPECT_EQ(W().Player.RemainderX, 40000);
  // The sixth tick is blocked at its first unit, since 48 + 16 = 64 lies in the wall. X drops its
  // fraction, while Y, which was not blocked, keeps its 1234.
  Ticks(1);
  EXPECT_EQ(W().Player.X, 47);
  EXPECT_EQ(W().Player.RemainderX, 0);
  EXPECT_EQ(W().Player.RemainderY, 1234);
}

TEST_F(PlayerTest, DiagonalIntoAWallSlidesAtTheFreeAxisSpeed) {
  WallRow(3);  // y 192..255
  Place(500, 170, 0);
  Hold(kWD);
  // Y goes 172, 174, then 175, where the box ends at 191. From there each tick's Y step is refused
  // and its fraction dropped again.
  Ticks(20);
  EXPECT_EQ(W().Player.Y, 175);
  EXPECT_EQ(W().Player.RemainderY, 0);
  // x loses nothing: 20 * 139023 = 42 units and 27948 carried.
  EXPECT_EQ(W().Player.X, 542);
  EXPECT_EQ(W().Player.RemainderX, 27948);
}

TEST_F(PlayerTest, CellKindsThatBlockTheBox) {
  struct Case {
    uint8_t kind;
    bool passes;
  } cases[] = {{0, true},  {6, true},  {10, true}, {1, false}, {2, false},
               {5, false}, {7, false}, {8, false}, {9, false}, {15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    world = test::MakeWorld();
    SetCell(W(), 2, 5, c.kind);
    // Around (160, 352), the middle of cell (2, 5), the box lies wholly inside that cell, so its
    // kind alone decides.
    EXPECT_EQ(CanStandAt(W(), 160, 352), c.passes ? 1 : 0);
    Place(96, 352, 0);
    Hold(kW);
    Ticks(20);
    // A passable cell lets all 20 * 3 = 60 units through. Otherwise X stops at 111, where the box
    // ends at 127, one short of the cell.
    EXPECT_EQ(W().Player.X, c.passes ? 156 : 111);
  }
}

TEST_F(PlayerTest, TheGridEdgeBlocks) {
  struct Case {
    // The grid spans 0..2047. With 16 units to each side, 16 reaches down to 0 and 2031 up to
    // 2047; one unit further falls outside.
    int32_t x, y, fits;
  } cases[] = {{16, 100, 1}, {15, 100, 0}, {2031, 100, 1}, {2032, 100, 0},
               {100, 16, 1}, {100, 15, 0}, {100, 2031, 1}, {100, 2032, 0}};
  for (const Case& c : cases) EXPECT_EQ(CanStandAt(W(), c.x, c.y), c.fits) << c.x << "," << c.y;

  Place(40, 40, 256 + 64);  // facing -x -y
  Hold(kRunW);
  // Each axis is 24 units from its limit and covers about 4 a tick, so the player is in the corner
  // well before the 20 ticks end.
  Ticks(20);
  EXPECT_EQ(W().Player.X, 16);
  EXPECT_EQ(W().Player.Y, 16);
}

TEST_F(PlayerTest, AtMost64UnitStepsPerTick) {
  W().Player.WalkSpeed = 100;
  Place(500, 500, 0);
  Hold(kW);
  Ticks(1);
  EXPECT_EQ(W().Player.X, 564);
}

// A use that starts a level exit holds the player for the rest of the tick: W held with it moves nothing.
TEST_F(PlayerTest, AUseThatStartsAnExitDoesNotMoveThePlayerThatTick) {
  Place(160, 160, 0);
  LevelExit& exit = W().Level.Exits[0];
  exit = LevelExit{};
  exit.CellX = 3;  // the cell 60 units ahead
  exit.CellY = 2;
  std::memcpy(exit.Destination, "next.dat", 9);
  // With a fade the exit only enters its first phase in this tick, so the level is still in place
  // for the second half of the test.
  exit.Fade = 1;
  W().Level.ExitCount = 1;
  Hold(kW);
  W().Input.UsePressed = 1;
  Ticks(1);
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::FadeOut);
  EXPECT_EQ(W().Player.X, 160);
  EXPECT_EQ(W().Player.Y, 160);
  // Without the exit the same keys walk.
  W().Transition = TransitionState{};
  // The player still stands at 160, so this tick shows that the exit held it and not the use key.
  W().Level.ExitCount = 0;
  W().Input.UsePressed = 1;
  Ticks(1);
  EXPECT_EQ(W().Player.X, 163);
}

TEST_F(PlayerTest, APlayingSceneHoldsThePlayer) {
  Place(1024, 1024, 0);
  // Set directly, without StartScene. Turn and run are both held to show that a scene blocks
  // turning as well as walking.
  W().Scene.Active = 1;
  W().Input.TurnRight = 1;
  Hold(kRunW);
  Ticks(3);
  EXPECT_EQ(W().Player.X, 1024);
  EXPECT_EQ(W().Player.Angle, 0);
  EXPECT_EQ(W().Screen.TickHalted, 1);
}

TEST_F(PlayerTest, ARequestedSceneIsHandedOnAndTheTickPlaysOnWithoutOne) {
  // The level has no events, so the requested scene cannot start: the request is used up, not left pending.
  ASSERT_EQ(W().Level.EventCount, 0);
  Place(1024, 1024, 0);
  W().Scene.Requested = 1;
  Hold(kW);
  Ticks(1);
  EXPECT_EQ(W().Scene.Requested, 0);
  EXPECT_EQ(W().Scene.Active, 0);
  EXPECT_EQ(W().Player.X, 1027);
  EXPECT_EQ(W().Screen.TickHalted, 0);
}

TEST_F(PlayerTest, CWithoutAScenePlaysTheTickOn) {
  ASSERT_EQ(W().Level.EventCount, 0);
  Place(1024, 1024, 0);
  // Ends like a request that finds no events: no scene, no halted tick, and W still walks its 3
  // units.
  W().Input.ScenePressed = 1;
  Hold(kW);
  Ticks(1);
  EXPECT_EQ(W().Scene.Active, 0);
  EXPECT_EQ(W().Player.X, 1027);
  EXPECT_EQ(W().Screen.TickHalted, 0);
}

}  // namespace
}  // namespace tavik
