// Odd but loadable level data: each case is a level file the loader accepts, played through the game tick.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gameplay_builder.h"
#include "level_file_builder.h"
#include "sim/game_tick.h"
#include "sim/objects.h"
#include "sim/transition.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::EnemyBehaviour;
using test::LevelFileBuilder;

class OddDataTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
  }
  // Writes the file, demands that the loader takes it, and enters it as the first level.
  void Enter(const LevelFileBuilder& file) {
    ASSERT_TRUE(file.WriteTo("assets/odd.dat"));
    std::strcpy(W().Argument.Text, "odd.dat");
    ASSERT_TRUE(LoadFirstLevel(W()));
  }
  // Ticks with the given presses on every tick, the walk key held on every other.
  void Play(int32_t ticks, bool use, bool fire) {
    for (int32_t t = 0; t < ticks; ++t) {
      W().Input.UsePressed = use ? 1 : 0;
      W().Input.FirePressed = fire ? 1 : 0;
      W().Input.Forward = static_cast<uint8_t>(t & 1);
      test::Tick(W());
    }
  }
  std::unique_ptr<test::ScopedTempDir> dir;
};

TEST_F(OddDataTest, ASwitchWhoseWordNamesAWallCellIsAPlainSwitch) {
  // Marker 0xAA is no door link, so the loader does not check the cell; in play it is a plain switch.
  LevelFileBuilder file;
  file.SetCell(9, 9, 3);
  file.AddObject(170, 160, 12, 0x0909AA05);
  Enter(file);
  ASSERT_EQ(W().Objects.Kind[0], static_cast<int32_t>(ObjectKind::Switch));
  W().Player.Angle = 256;  // nothing to use ahead
  W().Input.UsePressed = 1;
  test::Tick(W());
  EXPECT_EQ(W().Objects.State[0], 1);
  EXPECT_EQ(CellAt(W(), 9, 9), 3);
  Play(100, true, false);
}

TEST_F(OddDataTest, ALinkWhoseDoorWasReplacedByAWallAfterLoadingDoesNothing) {
  // The editor's preview writes cells straight into a loaded level: the link now names a wall.
  LevelFileBuilder file;
  file.SetCell(9, 9, 5);
  file.AddObject(170, 160, 12, test::LinkBehaviour(9, 9));
  Enter(file);
  SetCell(W(), 9, 9, 2);
  W().Player.Angle = 256;
  W().Input.UsePressed = 1;
  test::Tick(W());
  EXPECT_EQ(CellAt(W(), 9, 9), 2);
  EXPECT_EQ(W().Objects.State[0], 0);
  EXPECT_EQ(W().Message.Timer, 0);
}

TEST_F(OddDataTest, AKeyLockOnADoorThatIsAlreadyOpen) {
  LevelFileBuilder file;
  file.SetCell(3, 2, 6);
  file.AddObject(1500, 1500, 12, test::LinkBehaviour(3, 2, true));
  file.AddObject(160, 170, 12, test::kKeyBehaviour);
  Enter(file);
  // From the start (160, 160) facing +x the open door is ahead: locked, it stays open.
  W().Input.UsePressed = 1;
  test::Tick(W());
  EXPECT_EQ(CellAt(W(), 3, 2), 6);
  EXPECT_EQ(W().Player.Keys, 1);  // the key beside the start was taken after the use action
  W().Input.UsePressed = 1;
  test::Tick(W());
  EXPECT_EQ(W().Player.Keys, 0);
  EXPECT_EQ(CellAt(W(), 3, 2), 5);
  Play(200, true, true);
}

TEST_F(OddDataTest, AnEnemyPlacedInsideAWall) {
  LevelFileBuilder file;
  file.SetCell(3, 2, 1);
  file.AddObject(210, 170, 13);  // inside the wall cell (3, 2), 50 units from the start
  Enter(file);
  Play(600, false, true);
  EXPECT_EQ(W().Level.Objects[0].X >> 6, 3);
  EXPECT_EQ(W().Level.Objects[0].Y >> 6, 2);
  // The wall is nearer than the enemy, so no shot hits it; it strikes all the same.
  EXPECT_EQ(W().Objects.Health[0], 100);
  EXPECT_LT(W().Player.Health, 100);
}

TEST_F(OddDataTest, ThirtyTwoEnemiesChaseAtOnceUntilThePlayerDiesAndRestarts) {
  LevelFileBuilder file;
  for (int32_t i = 0; i < kMaxObjects; ++i) {
    file.AddObject(100 + (i % 8) * 250, 100 + (i / 8) * 500, 13, EnemyBehaviour(0, 1 + i % 4, 40));
  }
  Enter(file);
  ASSERT_EQ(W().Level.ObjectCount, kMaxObjects);
  int32_t ticks = 0;
  while (W().Player.Dead == 0 && ticks < 5000) {
    W().Input.FirePressed = 1;
    W().Input.TurnRight = 1;
    test::Tick(W());
    ++ticks;
  }
  ASSERT_EQ(W().Player.Dead, 1);
  int32_t chasing = 0;
  for (int32_t i = 0; i < kMaxObjects; ++i) chasing += W().Objects.State[i] == kObjectChasing ? 1 : 0;
  EXPECT_GT(chasing, 20);
  // The pistol fired on the way and hit those that came into contact in front (their kills refill the rounds).
  EXPECT_GT(W().Player.Score, 0);
  W().Input.RestartPressed = 1;
  test::Tick(W());
  EXPECT_EQ(W().Player.Dead, 0);
  EXPECT_EQ(W().Level.Objects[31].X, 100 + 7 * 250);
}

}  // namespace
}  // namespace tavik
