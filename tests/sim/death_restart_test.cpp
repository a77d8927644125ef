// A whole round through the game tick: a key taken, a locked door opened, an enemy that kills the player,
// the frozen death screen, and the restart by R or by the pause menu setting everything back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gameplay_builder.h"
#include "level_file_builder.h"
#include "sim/game_tick.h"
#include "sim/objects.h"
#include "sim/transition.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::LevelFileBuilder;

class DeathRestartTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
    // Start (2, 2) looking along +x at a key-locked door (3, 2); its invisible link far off, a key 25 units
    // from the start, an enemy 40 units from it, a barrel far away.
    LevelFileBuilder f(5);
    f.SetCell(3, 2, 5);
    f.AddObject(600, 600, 0, test::LinkBehaviour(3, 2, true));
    f.AddObject(160, 185, 12, test::kKeyBehaviour);
    f.AddObject(160, 120, 13);
    f.AddObject(1500, 1500, 11);
    ASSERT_TRUE(f.WriteTo("assets/round.dat"));
    std::strcpy(W().Argument.Text, "round.dat");
    ASSERT_TRUE(LoadFirstLevel(W()));
  }
  void Tick() { test::Tick(W()); }
  std::unique_ptr<test::ScopedTempDir> dir;
};

TEST_F(DeathRestartTest, AnEnemyKillsThePlayerAndARestartSetsEverythingBack) {
  WorldState& w = W();
  Tick();  // the key, 25 units away, is taken at once; the enemy (40 away) wakes and steps
  EXPECT_EQ(w.Player.Keys, 1);
  EXPECT_EQ(w.Objects.State[2], kObjectChasing);
  w.Input.UsePressed = 1;
  Tick();
  EXPECT_EQ(CellAt(w, 3, 2), 6);
  EXPECT_EQ(w.Player.Keys, 0);
  w.Input.FirePressed = 1;  // at the door's open cell: nothing there to hit, a round spent all the same
  Tick();
  EXPECT_EQ(w.Player.Ammo, 49);
  w.Player.Health = 8;
  // The enemy has been in reach for 3 ticks; the 35th strikes and kills.
  for (int32_t t = 4; t < 35; ++t) Tick();
  EXPECT_EQ(w.Player.Dead, 0);
  Tick();
  EXPECT_EQ(w.Player.Dead, 1);
  EXPECT_EQ(w.Player.Health, 0);
  EXPECT_EQ(ScreenStateOf(w), GameScreen::Dead);
  EXPECT_EQ(w.Player.DamageFlashTimer, 6);

  // The world stands still on the death screen: the body of the fight, the toast and the timers stay.
  const int32_t toast = w.Message.Timer;
  const LevelObject enemy = w.Level.Objects[2];
  w.Weapons.Cooldown = 4;
  w.Weapons.MuzzleFlashTimer = 2;
  for (int32_t t = 0; t < 50; ++t) Tick();
  EXPECT_EQ(w.Message.Timer, toast);
  EXPECT_EQ(w.Level.Objects[2].X, enemy.X);
  EXPECT_EQ(w.Player.DamageFlashTimer, 6);
  EXPECT_EQ(w.Weapons.Cooldown, 4);

  w.Input.RestartPressed = 1;
  Tick();
  EXPECT_EQ(w.Player.Dead, 0);
  EXPECT_EQ(w.Player.Health, 100);
  EXPECT_EQ(w.Player.Ammo, 50);
  EXPECT_EQ(w.Player.Score, 0);
  EXPECT_EQ(w.Player.Keys, 0);
  EXPECT_EQ(w.Player.X, 160);
  EXPECT_EQ(w.Player.Y, 160);
  EXPECT_EQ(w.Player.DamageFlashTimer, 0);
  EXPECT_EQ(w.Weapons.Cooldown, 0);
  EXPECT_EQ(w.Weapons.MuzzleFlashTimer, 0);
  EXPECT_EQ(w.Weapons.CurrentWeapon, Weapon::Pistol);
  EXPECT_EQ(w.Message.Timer, 0);
  EXPECT_EQ(CellAt(w, 3, 2), 5);
  EXPECT_EQ(w.Level.DoorUnlocked[2 * 32 + 3], 0);
  EXPECT_EQ(w.Level.Objects[1].Sprite, 12u);
  EXPECT_EQ(w.Objects.Kind[1], static_cast<int32_t>(ObjectKind::Key));
  EXPECT_EQ(w.Level.Objects[2].X, 160);
  EXPECT_EQ(w.Level.Objects[2].Y, 120);
  EXPECT_EQ(w.Objects.State[2], 0);
  EXPECT_EQ(w.Objects.Timer[2], 0);
  EXPECT_EQ(ScreenStateOf(w), GameScreen::Playing);
}

TEST_F(DeathRestartTest, OnTheDeathScreenRWaitsForTheMenuToCloseAndMenuKey4Restarts) {
  WorldState& w = W();
  w.Player.Health = 0;
  w.Player.Dead = 1;
  w.Input.PausePressed = 1;
  w.Input.RestartPressed = 1;
  Tick();
  EXPECT_EQ(w.Player.Dead, 1);
  EXPECT_EQ(ScreenStateOf(w), GameScreen::Paused);
  w.Clock.ResetRequested = 0;
  w.Input.MenuPressed[3] = 1;
  Tick();
  EXPECT_EQ(w.Player.Dead, 0);
  EXPECT_EQ(w.Player.Health, 100);
  EXPECT_EQ(ScreenStateOf(w), GameScreen::Playing);
}

TEST_F(DeathRestartTest, ABarrelBlastThatKillsEndsTheTickBeforeTheLightsAndTheToastCountdown) {
  WorldState& w = W();
  // The barrel moved 90 units ahead of the player, the door out of the way.
  w.Level.Objects[3].X = 250;
  w.Level.Objects[3].Y = 160;
  SetCell(w, 3, 2, 0);
  w.Player.Health = 25;
  w.Input.FirePressed = 1;
  Tick();
  EXPECT_EQ(w.Player.Dead, 1);
  EXPECT_EQ(w.Message.Timer, 60);  // not counted down in the tick that froze the world
}

}  // namespace
}  // namespace tavik
