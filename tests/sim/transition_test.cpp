// Level exits: the step trigger, immediate and faded exits, the failed-load line, the first load and restarts.
#include "sim/transition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/compose.h"
#include "hud/scene_overlay.h"
#include "level_file_builder.h"
#include "sim/doors.h"
#include "sim/game_tick.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::LevelFileBuilder;

// Takes the raw bytes of a record, padding included, so that one comparison covers every field,
// even one added later. T must be trivially copyable, since memcpy runs no copy constructor.
template <typename T>
std::vector<uint8_t> BytesOf(const T& record) {
  std::vector<uint8_t> out(sizeof(T));
  std::memcpy(out.data(), &record, sizeof(T));
  return out;
}

// Cells are 64 units wide and the player is put in the middle: cell 5 gives 5 * 64 + 32 = 352.
// This only moves the player; an exit there is noticed at the next CheckStepTrigger or tick.
void PutPlayerInCell(WorldState& w, int32_t x, int32_t y) {
  w.Player.X = x * 64 + 32;
  w.Player.Y = y * 64 + 32;
}

class TransitionTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
    // a.dat: start (2, 2); an immediate exit at (5, 5) and a faded one at (2, 3) to b.dat; one to a missing file.
    LevelFileBuilder a(3);
    a.AddExit(5, 5, "b.dat", 10, 11, 200, 0);
    a.AddExit(2, 3, "b.dat", 12, 13, 300, 1);
    a.AddExit(8, 8, "missing.dat", 3, 3, 0, 0);
    // The faded twin of the exit above: its load is tried, and fails, only once the screen is
    // black.
    a.AddExit(9, 9, "missing.dat", 3, 3, 0, 1);
    ASSERT_TRUE(a.WriteTo("assets/a.dat"));
    LevelFileBuilder b(3);
    // A mark that tells b.dat's grid from a.dat's, so a test can see that the cells were replaced
    // and not just the path.
    b.SetCell(20, 20, 7);
    ASSERT_TRUE(b.WriteTo("assets/b.dat"));
    ASSERT_TRUE(LoadLevel(W(), "a.dat", -1, -1, 0));
  }
  // Lives as long as the fixture, because exits and restarts read the level files again in the
  // middle of a test.
  std::unique_ptr<test::ScopedTempDir> dir;
};

TEST_F(TransitionTest, StepTriggerFiresOncePerVisit) {
  // Standing on the start cell fires nothing; the faded exit at (2, 3) fires on arrival and only once.
  CheckStepTrigger(W());
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::None);
  PutPlayerInCell(W(), 2, 3);
  CheckStepTrigger(W());
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::FadeOut);
  EXPECT_STREQ(W().Transition.PendingDestination, "b.dat");
  EXPECT_EQ(W().Transition.PendingSpawnX, 12);
  EXPECT_EQ(W().Transition.PendingSpawnY, 13);
  EXPECT_EQ(W().Transition.PendingSpawnAngle, 300);
  EXPECT_EQ(W().Screen.TickHalted, 1);

  W().Transition.Phase = TransitionPhase::None;  // as if the fade had run its course
  CheckStepTrigger(W());
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::None) << "standing still fires once";
  PutPlayerInCell(W(), 3, 3);
  // This check on a plain cell matters: it makes (3, 3) the remembered cell. Without it the return
  // to (2, 3) would look like standing still and fire nothing.
  CheckStepTrigger(W());
  PutPlayerInCell(W(), 2, 3);
  CheckStepTrigger(W());
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::FadeOut) << "stepping off and back fires again";
}

// An exit may set the player down on another exit. The load therefore has to record the arrival
// cell as already triggered, or the player would be sent on at once.
TEST_F(TransitionTest, ArrivingOnAnExitCellDoesNotFireIt) {
  ASSERT_TRUE(LoadLevel(W(), "a.dat", 2, 3, 0));
  CheckStepTrigger(W());
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::None);
  // The remembered cell is y * 32 + x, so (2, 3) gives 98.
  EXPECT_EQ(W().Transition.LastTriggerCell, 3 * 32 + 2);
}

TEST_F(TransitionTest, NothingFiresWhileAFadeRuns) {
  RequestLevelExit(W(), "b.dat", 12, 13, 300, 1);
  PutPlayerInCell(W(), 5, 5);
  // Read after the move but before the check: the player already stands on the exit at (5, 5)
  // while the remembered cell is still the older one. The check must leave it so during a fade,
  // not mark the new cell as visited.
  int32_t lastCell = W().Transition.LastTriggerCell;
  CheckStepTrigger(W());
  EXPECT_EQ(W().Transition.LastTriggerCell, lastCell);
  // A second request during a fade is dropped whole. It is an immediate one, so it must neither
  // replace the pending destination nor load a level under the running fade.
  RequestLevelExit(W(), "other.dat", 1, 1, 0, 0);
  EXPECT_STREQ(W().Transition.PendingDestination, "b.dat");
  EXPECT_EQ(W().Transition.PendingSpawnX, 12);
  EXPECT_STREQ(W().Level.Path, "assets\\a.dat");
}

// With a fade value of 0 the load happens inside CheckStepTrigger itself, so the phase is None
// again when it returns. Health and keys travel with the player, while door state belongs to the
// level and is reset.
TEST_F(TransitionTest, ImmediateExitLoadsInTheSameTick) {
  W().Player.Health = 40;
  W().Player.Keys = 2;
  W().Level.DoorUnlocked[100] = 1;
  PutPlayerInCell(W(), 5, 5);
  CheckStepTrigger(W());
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::None);
  EXPECT_STREQ(W().Level.Path, "assets\\b.dat");
  EXPECT_EQ(CellAt(W(), 20, 20), 7);
  EXPECT_EQ(W().Player.X, 10 * 64 + 32);
  EXPECT_EQ(W().Player.Y, 11 * 64 + 32);
  EXPECT_EQ(W().Player.Angle, 200);
  EXPECT_EQ(W().Player.Health, 40);
  EXPECT_EQ(W().Player.Keys, 2);
  EXPECT_EQ(W().Level.DoorUnlocked[100], 0) << "the new level's doors are locked again";
}

// An exit whose reserved byte has bit 0 set starts a new game: the player arrives with what a restart gives, by
// whichever way the exit is taken, at once or after the fade. Any other bit of that byte means nothing.
TEST_F(TransitionTest, NewGameExitArrivesWithAFreshRun) {
  // The three routes to an exit: the step trigger, the use key and a scene's ExitLevel event. Each
  // has to hand on the exit's new-game bit.
  enum class Way { Step, Use, Scene };
  struct Case {
    const char* name;
    Way way;
    uint8_t reserved;
    uint8_t fade;
    bool fresh;
  };
  // 0xFE sets every bit except bit 0, and 0xFF adds it. Together they tell a test of that one bit
  // from a test for non-zero or for exactly 1.
  const Case cases[] = {
      {"stepped on, at once", Way::Step, 1, 0, true}, {"stepped on, faded", Way::Step, 1, 1, true},
      {"used, at once", Way::Use, 1, 0, true},        {"scene exit, faded", Way::Scene, 1, 1, true},
      {"other bits only", Way::Step, 0xFE, 0, false}, {"other bits, scene", Way::Scene, 0xFE, 1, false},
      {"all bits", Way::Use, 0xFF, 1, true},          {"plain exit", Way::Scene, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelFileBuilder n(5);
    n.AddExit(5, 5, "b.dat", 10, 11, 200, c.fade).Reserved = c.reserved;
    // Every case's level carries this scene, but only the Scene way starts it; it leaves by the
    // exit added above.
    n.AddEvent(0, SceneEventType::ExitLevel, 0);
    n.AddEvent(0, SceneEventType::End);
    ASSERT_TRUE(n.WriteTo("assets/n.dat"));
    // Entering at (4, 5) keeps the exit one cell away. An entry on (5, 5) would count as already
    // triggered, and the Step cases would never fire.
    ASSERT_TRUE(LoadLevel(W(), "n.dat", 4, 5, 0));
    WorldState& w = W();
    // Set after the load and anew for each case, since all cases share one world. The values
    // differ from those of a fresh run (100, 50, 0), so a reset and a carried value cannot be
    // confused.
    w.Player.Health = 40;
    w.Player.Ammo = 7;
    w.Player.Score = 500;
    w.Player.Keys = 2;
    w.Player.DamageFlashTimer = 4;
    w.Message.Timer = 30;
    w.Weapons.Cooldown = 9;
    w.Weapons.CurrentWeapon = Weapon::Shotgun;
    if (c.way == Way::Step) {
      PutPlayerInCell(w, 5, 5);
      CheckStepTrigger(w);
    } else if (c.way == Way::Use) {
      w.Input.UsePressed = 1;  // facing +x from (4, 5): the exit cell is ahead
      UseAction(w);
    } else {
      ASSERT_TRUE(StartScene(w));
      StepScene(w);
    }
    // A faded exit needs 15 ticks to black and 16 back, 31 in all; an immediate one needs none.
    // The bound of 40 leaves room for that and ends the loop if a fade gets stuck.
    for (int32_t tick = 0; tick < 40 && w.Transition.Phase != TransitionPhase::None; ++tick) AdvanceTransition(w);
    ASSERT_STREQ(w.Level.Path, "assets\\b.dat");
    // The flag must be used up by the load, or the next plain exit would wipe the run as well.
    EXPECT_EQ(w.Transition.PendingNewGame, 0);
    EXPECT_EQ(w.Player.Health, c.fresh ? 100 : 40);
    EXPECT_EQ(w.Player.Ammo, c.fresh ? 50 : 7);
    EXPECT_EQ(w.Player.Score, c.fresh ? 0 : 500);
    EXPECT_EQ(w.Player.Keys, c.fresh ? 0 : 2);
    EXPECT_EQ(w.Player.DamageFlashTimer, c.fresh ? 0 : 4);
    EXPECT_EQ(w.Message.Timer, c.fresh ? 0 : 30);
    EXPECT_EQ(w.Weapons.Cooldown, c.fresh ? 0 : 9);
    EXPECT_EQ(w.Weapons.CurrentWeapon, Weapon::Shotgun) << "the weapon in hand stays, as after a restart";
    EXPECT_EQ(w.Player.X, 10 * 64 + 32);
  }
}

// A new-game exit whose level cannot be loaded changes nothing of the run, and the next plain exit carries it.
TEST_F(TransitionTest, FailedNewGameExitKeepsTheRun) {
  W().Player.Score = 500;
  // The last argument is the new-game flag; the other calls here leave it at its default, a plain
  // exit.
  RequestLevelExit(W(), "missing.dat", 3, 3, 0, 0, 1);
  EXPECT_EQ(W().Transition.CannotLoadTimer, 180);
  EXPECT_EQ(W().Player.Score, 500);
  EXPECT_EQ(W().Transition.PendingNewGame, 0);
  // If the failed request had left its flag behind, this plain exit would set the score to 0.
  RequestLevelExit(W(), "b.dat", 10, 11, 200, 0);
  EXPECT_STREQ(W().Level.Path, "assets\\b.dat");
  EXPECT_EQ(W().Player.Score, 500);
}

// The request itself sets level 1, so 14 ticks bring it to 15 and the 15th to 16, where the load
// happens. The way back takes 16 ticks, from 16 to 0, and the phase stays FadeIn while the level
// is still 1.
TEST_F(TransitionTest, FadedExitTimeline) {
  RequestLevelExit(W(), "b.dat", 12, 13, 300, 1);
  EXPECT_EQ(W().Transition.FadeLevel, 1);
  for (int32_t tick = 1; tick <= 14; ++tick) {
    AdvanceTransition(W());
    ASSERT_EQ(W().Transition.FadeLevel, 1 + tick);
    ASSERT_STREQ(W().Level.Path, "assets\\a.dat") << "loaded too early, tick " << tick;
  }
  AdvanceTransition(W());  // the 15th tick: black, and the load
  EXPECT_EQ(W().Transition.FadeLevel, 16);
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::FadeIn);
  EXPECT_STREQ(W().Level.Path, "assets\\b.dat");
  EXPECT_EQ(W().Player.X, 12 * 64 + 32);
  for (int32_t tick = 1; tick <= 15; ++tick) {
    AdvanceTransition(W());
    ASSERT_EQ(W().Transition.FadeLevel, 16 - tick);
    ASSERT_EQ(W().Transition.Phase, TransitionPhase::FadeIn);
  }
  AdvanceTransition(W());  // the 16th: full brightness
  EXPECT_EQ(W().Transition.FadeLevel, 0);
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::None);
  // One tick more with no fade running: the level has to stay at 0 and not go below it.
  AdvanceTransition(W());
  EXPECT_EQ(W().Transition.FadeLevel, 0);
}

// The screen's line says only that the load failed; standard error names the destination, the file and the reason,
// one line per failure, and nothing for a load that works.
TEST_F(TransitionTest, AFailedLoadNamesTheDestinationAndItsReasonOnStandardError) {
  // This file is sound and can be opened; only the spawn at (0, 0), in its wall, makes the load
  // fail. So the second case tests a refused start and not a missing file.
  LevelFileBuilder walled(3);
  ASSERT_TRUE(walled.WriteTo("assets/walled.dat"));
  struct Case {
    const char* destination;
    int32_t spawn;
    const char* line;
  } cases[] = {
      {"missing.dat", 3,
       "tavik: cannot load destination level \"missing.dat\" (assets/missing.dat): the file cannot be "
       "opened\n"},
      {"walled.dat", 0,
       "tavik: cannot load destination level \"walled.dat\" (assets/walled.dat): start cell (0, 0) is "
       "kind 1, a wall; the player must start on kind 0, 6 or 10\n"},
      {"b.dat", 3, ""},
  };
  for (const Case& c : cases) {
    // Each case starts again from a.dat, loaded before the capture begins so that only the exit's
    // own output is compared. The b.dat case follows two failures, so its expected 0 also shows
    // that the 180 does not outlast a successful load.
    ASSERT_TRUE(LoadLevel(W(), "a.dat", -1, -1, 0));
    ::testing::internal::CaptureStderr();
    RequestLevelExit(W(), c.destination, c.spawn, c.spawn, 0, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(W().Transition.CannotLoadTimer, c.line[0] != 0 ? 180 : 0) << c.destination;
  }
}

TEST_F(TransitionTest, MissingDestinationKeepsEverything) {
  W().Player.Ammo = 7;
  W().Level.DoorUnlocked[100] = 1;
  PutPlayerInCell(W(), 8, 8);
  // Off the middle but still in cell 8: 8 * 64 + 32 + 5 = 549, and the cell ends at 575. A failed
  // load that put the player back in the middle would show in the byte comparison.
  W().Player.X += 5;
  // Both snapshots are taken after the set-up edits and just before the check. The transition
  // state is left out because the failed-load timer is meant to change.
  auto level = BytesOf(W().Level);
  auto player = BytesOf(W().Player);
  CheckStepTrigger(W());
  EXPECT_EQ(W().Transition.CannotLoadTimer, 180);
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::None);
  EXPECT_TRUE(level == BytesOf(W().Level));
  EXPECT_TRUE(player == BytesOf(W().Player));
}

// Through whole game ticks: a player who stands on an exit cell without moving still triggers it, and a
// failed immediate exit shows its line for exactly 180 ticks.
TEST_F(TransitionTest, TicksFireAnExitUnderAStillPlayerAndCountTheFailedLine) {
  W().Input.Focused = 1;
  PutPlayerInCell(W(), 5, 5);  // put there, no movement key held
  test::Tick(W());
  EXPECT_STREQ(W().Level.Path, "assets\\b.dat") << "the exit under a player standing still did not fire";

  ASSERT_TRUE(LoadLevel(W(), "a.dat", -1, -1, 0));
  PutPlayerInCell(W(), 8, 8);
  test::Tick(W());
  EXPECT_EQ(W().Transition.CannotLoadTimer, 180);
  // The tick that fails sets 180 without counting it down; 179 more leave 1, and the next gives 0.
  // The player stands on the exit throughout, so a trigger that fired again would put the timer
  // back to 180.
  for (int32_t tick = 1; tick < 180; ++tick) test::Tick(W());
  EXPECT_EQ(W().Transition.CannotLoadTimer, 1) << "the line must still show in the 180th tick";
  test::Tick(W());
  EXPECT_EQ(W().Transition.CannotLoadTimer, 0);
  EXPECT_STREQ(W().Level.Path, "assets\\a.dat");
}

// The 15th tick is black and its load fails. The fade must still turn to FadeIn, or the old level
// would stay hidden behind a black screen.
TEST_F(TransitionTest, FailedLoadInAFadeStillFadesBackIn) {
  PutPlayerInCell(W(), 9, 9);
  CheckStepTrigger(W());
  for (int32_t tick = 0; tick < 15; ++tick) AdvanceTransition(W());
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::FadeIn);
  EXPECT_EQ(W().Transition.CannotLoadTimer, 180);
  EXPECT_STREQ(W().Level.Path, "assets\\a.dat");
  for (int32_t tick = 0; tick < 16; ++tick) AdvanceTransition(W());
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::None);
  EXPECT_EQ(W().Transition.CannotLoadTimer, 180) << "the game tick counts it down, not the fade";
}

TEST_F(TransitionTest, PendingNameIsCutTo31Characters) {
  // The array has no terminating zero, so the copy must stop at its own limit and add the zero
  // itself. The fade value of 1 keeps the name pending instead of loading at once.
  char name[40];
  std::memset(name, 'x', sizeof(name));
  RequestLevelExit(W(), name, 1, 1, 0, 1);
  EXPECT_EQ(std::strlen(W().Transition.PendingDestination), 31u);
}

// Each channel becomes c * (16 - level) / 16, rounded down. At level 1, 0xFF10F0 gives 255 * 15 /
// 16 = 239 (EF), 16 gives 15 (0F) and 240 gives 225 (E1). Levels of 0 or less leave the frame
// alone, those above 16 count as black, and the top byte of a darkened pixel comes out as 0.
TEST_F(TransitionTest, DrawTransitionFadeDarkensEachChannel) {
  struct Case {
    int32_t level;
    uint32_t in, out;
  } cases[] = {
      {0, 0x808080, 0x808080},  {-3, 0x808080, 0x808080}, {8, 0x808080, 0x404040},  {16, 0xFFFFFF, 0x000000},
      {20, 0x123456, 0x000000}, {1, 0xFF10F0, 0xEF0FE1},  {15, 0xFFFFFF, 0x0F0F0F}, {4, 0xAB102030, 0x0C1824},
  };
  for (const Case& c : cases) {
    for (uint32_t& p : W().Frame.Pixels) p = c.in;
    W().Frame.Pixels[kPixelCount - 1] = 0x00FF00;
    W().Transition.FadeLevel = c.level;
    DrawTransitionFade(W().Frame, HudInputsOf(W()));
    EXPECT_EQ(W().Frame.Pixels[0], c.level <= 0 ? c.in : c.out) << "level " << c.level;
    EXPECT_EQ(W().Frame.Pixels[kPixelCount / 2], c.level <= 0 ? c.in : c.out) << "level " << c.level;
  }
  // Set afresh because the loop's last case has already darkened this pixel. At level 8 the green
  // channel gives 255 * 8 / 16 = 127, which is 7F.
  W().Frame.Pixels[kPixelCount - 1] = 0x00FF00;
  W().Transition.FadeLevel = 8;
  DrawTransitionFade(W().Frame, HudInputsOf(W()));
  EXPECT_EQ(W().Frame.Pixels[kPixelCount - 1], 0x007F00u);  // the last pixel was written too
}

TEST_F(TransitionTest, FirstLoadTakesTheArgumentThenMapDatThenTheBuiltInLevel) {
  // Set before the load so that the check below shows a first load clearing old door state too.
  W().Level.DoorUnlocked[5] = 1;
  std::strcpy(W().Argument.Text, "b.dat");
  EXPECT_TRUE(LoadFirstLevel(W()));
  EXPECT_STREQ(W().Level.Path, "assets\\b.dat");
  EXPECT_EQ(W().Level.DoorUnlocked[5], 0);

  W().Argument.Text[0] = 0;
  LevelFileBuilder map(1);
  map.StartX = 4;
  ASSERT_TRUE(map.WriteTo("assets/map.dat"));
  EXPECT_TRUE(LoadFirstLevel(W()));
  EXPECT_STREQ(W().Level.Path, "assets\\map.dat");
  EXPECT_EQ(W().Player.X, 4 * 64 + 32);

  std::strcpy(W().Argument.Text, "missing.dat");
  W().Level.DoorUnlocked[5] = 1;
  // map.dat still exists here, yet it does not stand in for a named level that fails: the built-in
  // level is used, the path is empty and the result is false.
  EXPECT_FALSE(LoadFirstLevel(W()));
  EXPECT_EQ(W().Level.Path[0], 0);
  EXPECT_EQ(CellAt(W(), 10, 8), 5) << "the built-in level";
  EXPECT_EQ(W().Level.DoorUnlocked[5], 0);
}

// Gives the fields that ExpectFreshRun checks values a fresh run does not have, so one the restart
// forgets shows up. Keep the two functions in step when the run gains a field. The weapon is the
// exception: the restart has to keep it.
void SpoilTheRun(WorldState& w) {
  w.Player.Health = 0;
  w.Player.Ammo = 1;
  w.Player.Score = 500;
  w.Player.Keys = 3;
  w.Player.Dead = 1;
  w.Player.DamageFlashTimer = 4;
  w.Player.RemainderX = 77;
  w.Player.X = 900;
  w.Screen.Paused = 1;
  w.Message.Timer = 30;
  w.Weapons.Cooldown = 9;
  w.Weapons.MuzzleFlashTimer = 2;
  w.Weapons.CurrentWeapon = Weapon::Shotgun;
  w.Transition.Phase = TransitionPhase::FadeIn;
  w.Transition.FadeLevel = 7;
  w.Transition.CannotLoadTimer = 100;
  std::strcpy(w.Transition.PendingDestination, "x.dat");
  w.Transition.PendingSpawnX = 4;
  w.Transition.PendingSpawnY = 5;
  w.Transition.PendingSpawnAngle = 6;
  w.Level.DoorUnlocked[9] = 1;
}

// Position and angle are left to the callers, because they depend on where the level was entered.
void ExpectFreshRun(const WorldState& w) {
  EXPECT_EQ(w.Player.Health, 100);
  EXPECT_EQ(w.Player.Ammo, 50);
  EXPECT_EQ(w.Player.Score, 0);
  EXPECT_EQ(w.Player.Keys, 0);
  EXPECT_EQ(w.Player.Dead, 0);
  EXPECT_EQ(w.Player.DamageFlashTimer, 0);
  EXPECT_EQ(w.Player.RemainderX, 0);
  EXPECT_EQ(w.Screen.Paused, 0);
  EXPECT_EQ(w.Message.Timer, 0);
  EXPECT_EQ(w.Weapons.Cooldown, 0);
  EXPECT_EQ(w.Weapons.MuzzleFlashTimer, 0);
  EXPECT_EQ(w.Weapons.CurrentWeapon, Weapon::Shotgun) << "a restart keeps the weapon";
  EXPECT_EQ(w.Transition.Phase, TransitionPhase::None);
  EXPECT_EQ(w.Transition.FadeLevel, 0);
  EXPECT_EQ(w.Transition.CannotLoadTimer, 0);
  EXPECT_EQ(w.Transition.PendingDestination[0], 0);
  EXPECT_EQ(w.Transition.PendingSpawnX, 0);
  EXPECT_EQ(w.Transition.PendingSpawnY, 0);
  EXPECT_EQ(w.Transition.PendingSpawnAngle, 0);
  EXPECT_EQ(w.Level.DoorUnlocked[9], 0);
  EXPECT_EQ(w.Screen.TickHalted, 1);
  // The clock is the shell's: the tick that restarts asks for its reset (game_tick_test), the restart does not.
  EXPECT_EQ(w.Clock.ResetRequested, 0);
}

TEST_F(TransitionTest, RestartingTheBuiltInLevel) {
  BuildDefaultLevel(W());
  W().Level.Grid[10 * 32 + 8] = 6;  // a door left open
  SpoilTheRun(W());
  EXPECT_TRUE(RestartLevel(W()));
  // The middle of cell 2: 2 * 64 + 32 = 160.
  EXPECT_EQ(W().Player.X, 160);
  EXPECT_EQ(W().Player.Y, 160);
  EXPECT_EQ(W().Player.Angle, 0);
  EXPECT_EQ(CellAt(W(), 10, 8), 5);
  ExpectFreshRun(W());
}

TEST_F(TransitionTest, RestartReentersWhereTheLevelWasEntered) {
  RequestLevelExit(W(), "b.dat", 10, 11, 200, 0);
  // This also overwrites the player's position and the pending spawn (4, 5, 6). The restart must
  // therefore take (10, 11) and angle 200 from a separate record of the entry, not from either of
  // those or from the file's own start.
  SpoilTheRun(W());
  EXPECT_TRUE(RestartLevel(W()));
  EXPECT_STREQ(W().Level.Path, "assets\\b.dat");
  EXPECT_EQ(W().Player.X, 10 * 64 + 32);
  EXPECT_EQ(W().Player.Y, 11 * 64 + 32);
  EXPECT_EQ(W().Player.Angle, 200);
  ExpectFreshRun(W());
}

TEST_F(TransitionTest, FailedRestartChangesNothing) {
  // SetUp entered this level from its file, so with the file gone the restart's load has to fail.
  std::remove("assets/a.dat");
  SpoilTheRun(W());
  // A successful restart leaves this at 1. Starting from 0 makes a failed restart that sets it
  // visible in the comparison.
  W().Screen.TickHalted = 0;
  auto before = BytesOf(*world);
  EXPECT_FALSE(RestartLevel(W()));
  // Only the staging, scratch by definition, may differ.
  auto after = BytesOf(*world);
  // The world is compared in two pieces, the bytes before Staging and those after it. Both pieces
  // follow the struct's layout, so a field added anywhere outside Staging is covered without a
  // change here.
  size_t staging = offsetof(WorldState, Staging);
  EXPECT_EQ(0, std::memcmp(before.data(), after.data(), staging));
  size_t rest = staging + sizeof(LevelStaging);
  EXPECT_EQ(0, std::memcmp(before.data() + rest, after.data() + rest, before.size() - rest));
}

}  // namespace
}  // namespace tavik
