// The game tick: screen-state priorities, the frozen test, the pause menu and the toggle keys per state.
#include "sim/game_tick.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/keyboard.h"
#include "level_file_builder.h"
#include "sim/transition.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::WorldTest;

// The conditions behind the screen states, each set on its own or together.
struct Conditions {
  // Zero means the condition is absent, so an all-zero row describes plain play. The order
  // matters, because the tables below fill these fields by position; from unfocused to dead it
  // also runs from the strongest screen state to the weakest, with the two scene fields last.
  int32_t unfocused, paused, transition, dead, sceneActive, sceneRequested;
};

// Writes all six conditions, zeros included, so a table row can be applied over a world that still
// carries the previous row. Nothing else is touched; TickHalted, for one, keeps its value.
void Apply(WorldState& w, const Conditions& c) {
  // The table stores the opposite of the world's flag, which lets a row of zeros mean a focused
  // window.
  w.Input.Focused = c.unfocused != 0 ? 0 : 1;
  w.Screen.Paused = c.paused;
  // A row can only ask for the fade-out; the priorities test sets the fade-in by hand.
  w.Transition.Phase = c.transition != 0 ? TransitionPhase::FadeOut : TransitionPhase::None;
  w.Player.Dead = c.dead;
  w.Scene.Active = c.sceneActive;
  w.Scene.Requested = c.sceneRequested;
}

// Turns a state into text for traces and for comparisons whose failures should be readable. There
// is no default label, so a compiler that checks switches over enums can point out a newly added
// state that lacks a name here.
const char* Name(GameScreen s) {
  switch (s) {
    case GameScreen::Playing:
      return "Playing";
    case GameScreen::ScenePlaying:
      return "ScenePlaying";
    case GameScreen::Transition:
      return "Transition";
    case GameScreen::Dead:
      return "Dead";
    case GameScreen::Paused:
      return "Paused";
    case GameScreen::Unfocused:
      return "Unfocused";
  }
  // Reached only by a value outside the listed states.
  return "?";
}

// One representative world per screen state.
const Conditions kStateOf[] = {
    /* Playing */ {0, 0, 0, 0, 0, 0},
    /* ScenePlaying */ {0, 0, 0, 0, 1, 0},
    /* Transition */ {0, 0, 1, 0, 0, 0},
    /* Dead */ {0, 0, 0, 1, 0, 0},
    /* Paused */ {0, 1, 0, 0, 0, 0},
    /* Unfocused */ {1, 0, 0, 0, 0, 0},
};
// The states the per-state tests loop over. A new state has to be added here as well as to
// kStateOf, or those loops silently skip it.
const GameScreen kAllStates[] = {GameScreen::Playing, GameScreen::ScenePlaying, GameScreen::Transition,
                                 GameScreen::Dead,    GameScreen::Paused,       GameScreen::Unfocused};

class GameTickTest : public WorldTest {
 protected:
  // The enum's numeric value is the row index into kStateOf, without a bounds check, so the rows
  // there must stay in the order of the enumerators. Call it after a world has been made: it
  // changes the six conditions and leaves the rest as it was.
  void EnterState(GameScreen s) { Apply(W(), kStateOf[static_cast<int32_t>(s)]); }
};

// Several conditions are set at once to see which one wins. The row {0, 0, 1, 1, 1, 0}, for
// example, has a transition, a dead player and an active scene together and must report
// Transition.
TEST_F(GameTickTest, ScreenStatePriorities) {
  struct Case {
    Conditions c;
    GameScreen expected;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0}, GameScreen::Playing},      {{0, 0, 0, 0, 0, 1}, GameScreen::ScenePlaying},
      {{0, 0, 0, 0, 1, 0}, GameScreen::ScenePlaying}, {{0, 0, 0, 1, 1, 1}, GameScreen::Dead},
      {{0, 0, 1, 1, 1, 0}, GameScreen::Transition},   {{0, 1, 1, 1, 1, 1}, GameScreen::Paused},
      {{1, 1, 1, 1, 1, 1}, GameScreen::Unfocused},    {{1, 0, 0, 0, 0, 0}, GameScreen::Unfocused},
  };
  for (const Case& c : cases) {
    Apply(W(), c.c);
    // Comparing names instead of enum values makes a failure print both states as words.
    EXPECT_STREQ(Name(ScreenStateOf(W())), Name(c.expected));
  }
  // The last row left the window unfocused, which would outrank the transition, so focus is
  // restored before the fade-in is judged.
  W().Transition.Phase = TransitionPhase::FadeIn;
  W().Input.Focused = 1;
  W().Screen.Paused = 0;
  EXPECT_EQ(ScreenStateOf(W()), GameScreen::Transition);
}

TEST_F(GameTickTest, WorldIsFrozenByAnyHaltingCondition) {
  // TickHalted freezes the world by itself, as the first setter below shows, so it has to be 0
  // before another condition can be tested alone.
  W().Screen.TickHalted = 0;
  EXPECT_EQ(IsWorldFrozen(W()), 0);
  // Unfocused alone does not freeze: the tick simply never reaches the world then.
  W().Input.Focused = 0;
  EXPECT_EQ(IsWorldFrozen(W()), 0);
  W().Input.Focused = 1;

  struct Setter {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*set)(WorldState&);
  } setters[] = {
      {"halted", [](WorldState& w) { w.Screen.TickHalted = 1; }},
      {"dead", [](WorldState& w) { w.Player.Dead = 1; }},
      {"scene active", [](WorldState& w) { w.Scene.Active = 1; }},
      {"scene requested", [](WorldState& w) { w.Scene.Requested = 1; }},
      {"fade out", [](WorldState& w) { w.Transition.Phase = TransitionPhase::FadeOut; }},
      {"fade in", [](WorldState& w) { w.Transition.Phase = TransitionPhase::FadeIn; }},
      {"paused", [](WorldState& w) { w.Screen.Paused = 1; }},
  };
  for (const Setter& s : setters) {
    // A fresh world for each setter: otherwise the condition set by the previous one would still
    // freeze the world and hide a setter that has no effect.
    world = test::MakeWorld();
    W().Screen.TickHalted = 0;
    s.set(W());
    EXPECT_NE(IsWorldFrozen(W()), 0) << s.name;
  }
}

TEST_F(GameTickTest, EscTogglesPauseAndEndsTheTick) {
  // The two countdowns act as witnesses: had the toggling tick gone on to update the world, each
  // would read 9 instead of 10.
  W().Transition.CannotLoadTimer = 10;
  W().Message.Timer = 10;
  W().Input.PausePressed = 1;
  test::Tick(W());
  EXPECT_EQ(W().Screen.Paused, 1);
  EXPECT_EQ(W().Clock.ResetRequested, 1);
  EXPECT_EQ(W().Transition.CannotLoadTimer, 10);  // no world update in the toggling tick
  EXPECT_EQ(W().Input.PausePressed, 0);           // the tick cleared its edges

  // Toasts stand still while paused.
  W().Clock.ResetRequested = 0;
  test::Tick(W());
  test::Tick(W());
  EXPECT_EQ(W().Message.Timer, 10);

  // Closing the menu also uses up its tick: the toast still reads 10 afterwards and drops to 9
  // only in the following one.
  W().Input.PausePressed = 1;
  test::Tick(W());
  EXPECT_EQ(W().Screen.Paused, 0);
  EXPECT_EQ(W().Clock.ResetRequested, 1);
  EXPECT_EQ(W().Message.Timer, 10);

  W().Clock.ResetRequested = 0;
  test::Tick(W());
  EXPECT_EQ(W().Message.Timer, 9);
  EXPECT_EQ(W().Transition.CannotLoadTimer, 9);
}

TEST_F(GameTickTest, EscAndFiveInOneTickOpenTheMenuAndQuit) {
  W().Input.PausePressed = 1;
  // The array counts from zero, so index 4 is key 5. Esc has to be handled before the menu digits,
  // since the menu opened by this very tick must already accept the 5.
  W().Input.MenuPressed[4] = 1;
  test::Tick(W());
  EXPECT_EQ(W().Screen.Paused, 1);
  EXPECT_EQ(W().Shell.Running, 0);
}

TEST_F(GameTickTest, PauseMenuChoices) {
  // Key 1 resumes.
  W().Screen.Paused = 1;
  W().Input.MenuPressed[0] = 1;
  // Calling the two steps directly, without a whole tick, leaves the input edges set.
  // HandleMenuAndToggles returns the requests and ApplyShellRequests carries them out.
  ApplyShellRequests(W(), HandleMenuAndToggles(W()));
  EXPECT_EQ(W().Screen.Paused, 0);
  EXPECT_EQ(W().Clock.ResetRequested, 1);

  // Key 2 turns weapons off whatever was held, then on again with the pistol.
  struct Case {
    Weapon before;
    int32_t modeAfter;
    Weapon after;
  } weapons[] = {{Weapon::Shotgun, 0, Weapon::None}, {Weapon::None, 1, Weapon::Pistol}};
  // The rows depend on their order: the first leaves WeaponMode at 0, and the second starts from
  // that to switch it back to 1.
  for (const Case& c : weapons) {
    // Key 1 is still marked as pressed from the step above and would close the menu again, failing
    // the check that key 2 leaves it open.
    ClearInputEdges(W());
    W().Screen.Paused = 1;
    W().Weapons.CurrentWeapon = c.before;
    W().Input.MenuPressed[1] = 1;
    ApplyShellRequests(W(), HandleMenuAndToggles(W()));
    EXPECT_EQ(W().Weapons.WeaponMode, c.modeAfter);
    EXPECT_EQ(W().Weapons.WeaponsEnabled, c.modeAfter);
    EXPECT_EQ(W().Weapons.CrosshairOn, c.modeAfter);
    EXPECT_EQ(W().Weapons.CurrentWeapon, c.after);
    EXPECT_EQ(W().Screen.Paused, 1);
    W().Input.MenuPressed[1] = 0;
  }

  // Key 3 flips the HUD mode.
  W().Input.MenuPressed[2] = 1;
  ApplyShellRequests(W(), HandleMenuAndToggles(W()));
  EXPECT_EQ(W().Screen.DebugHud, 1);
  // The key is still marked as pressed, because no edges were cleared in between, so this second
  // call flips the mode back from 1 to 0.
  ApplyShellRequests(W(), HandleMenuAndToggles(W()));
  EXPECT_EQ(W().Screen.DebugHud, 0);
  EXPECT_EQ(W().Shell.Running, 1);
}

// Key 1 closes the menu, yet key 2 must still act in the same tick. Handling the keys one by one
// and rechecking Paused in between would lose the second press.
TEST_F(GameTickTest, MenuKeysOneAndTwoInOneTickBothAct) {
  W().Screen.Paused = 1;
  W().Input.MenuPressed[0] = 1;
  W().Input.MenuPressed[1] = 1;
  test::Tick(W());
  EXPECT_EQ(W().Screen.Paused, 0);
  EXPECT_EQ(W().Clock.ResetRequested, 1);
  EXPECT_EQ(W().Weapons.WeaponMode, 0);
  EXPECT_EQ(W().Weapons.CurrentWeapon, Weapon::None);
}

TEST_F(GameTickTest, MenuDigitsAreNotWeaponKeysAndWeaponKeysOnlyInFreePlay) {
  struct Case {
    GameScreen state;
    // Both flags must be 1 for a weapon key to work; the second and third rows clear one each and
    // keep the pistol.
    int32_t weaponMode, weaponsEnabled;
    Weapon expected;
  } cases[] = {
      {GameScreen::Playing, 1, 1, Weapon::Shotgun},   {GameScreen::Playing, 0, 1, Weapon::Pistol},
      {GameScreen::Playing, 1, 0, Weapon::Pistol},    {GameScreen::ScenePlaying, 1, 1, Weapon::Pistol},
      {GameScreen::Transition, 1, 1, Weapon::Pistol}, {GameScreen::Dead, 1, 1, Weapon::Pistol},
      {GameScreen::Paused, 1, 1, Weapon::Pistol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.state));
    world = test::MakeWorld();
    EnterState(c.state);
    W().Weapons.WeaponMode = c.weaponMode;
    W().Weapons.WeaponsEnabled = c.weaponsEnabled;
    W().Weapons.CurrentWeapon = Weapon::Pistol;
    // Indexes follow the key order from zero: 0 selects the knife, 1 the pistol and 2 the shotgun.
    W().Input.WeaponPressed[2] = 1;
    ApplyShellRequests(W(), HandleMenuAndToggles(W()));
    EXPECT_EQ(W().Weapons.CurrentWeapon, c.expected);
  }

  // Several in one tick: the last in key order wins.
  world = test::MakeWorld();
  W().Input.WeaponPressed[0] = 1;
  W().Input.WeaponPressed[1] = 1;
  ApplyShellRequests(W(), HandleMenuAndToggles(W()));
  EXPECT_EQ(W().Weapons.CurrentWeapon, Weapon::Pistol);
  W().Input.WeaponPressed[1] = 0;
  ApplyShellRequests(W(), HandleMenuAndToggles(W()));
  EXPECT_EQ(W().Weapons.CurrentWeapon, Weapon::Knife);
}

TEST_F(GameTickTest, LightingModeCyclesThroughThree) {
  // Set once for the whole test: the direct calls below do not clear it, so each call counts as
  // another press and the mode runs 0, 1, 2, 0, 1.
  W().Input.LightingPressed = 1;
  const int32_t expected[] = {1, 2, 0, 1};
  for (int32_t mode : expected) {
    ApplyShellRequests(W(), HandleMenuAndToggles(W()));
    EXPECT_EQ(W().Lighting.Settings.Mode, mode);
  }
  // Out-of-range modes wrap to the first; the comparison is unsigned, so -2 + 1 wraps too.
  for (int32_t odd : {7, -2}) {
    // 7 becomes 8, which is past the last mode, 2. For -2 the sum is -1, read as 4294967295 when
    // unsigned and so also past 2; a signed comparison would let -1 through as a mode.
    W().Lighting.Settings.Mode = odd;
    ApplyShellRequests(W(), HandleMenuAndToggles(W()));
    EXPECT_EQ(W().Lighting.Settings.Mode, 0) << odd;
  }
}

TEST_F(GameTickTest, ToggleKeysPerScreenState) {
  for (GameScreen state : kAllStates) {
    SCOPED_TRACE(Name(state));
    world = test::MakeWorld();
    EnterState(state);
    W().Input.MinimapPressed = 1;
    W().Input.HudPressed = 1;
    W().Input.FlashlightPressed = 1;
    W().Input.LightingPressed = 1;
    test::Tick(W());
    // True where the window has focus and the menu is closed, so the minimap and HUD keys also
    // work in scenes, transitions and on the death screen. The flashlight and lighting keys need
    // free play.
    const bool menuAndToggles = state != GameScreen::Paused && state != GameScreen::Unfocused;
    const bool freePlay = state == GameScreen::Playing;
    // The world starts with the minimap and the flashlight on and the debug HUD off, so a working
    // key turns the first two to 0 and the HUD to 1.
    EXPECT_EQ(W().Screen.MinimapVisible, menuAndToggles ? 0 : 1);
    EXPECT_EQ(W().Screen.DebugHud, menuAndToggles ? 1 : 0);
    EXPECT_EQ(W().Lighting.Settings.FlashlightOn, freePlay ? 0 : 1);
    EXPECT_EQ(W().Lighting.Settings.Mode, freePlay ? 1 : 0);
    // The edge is cleared even in states that ignore the key, so a press made there cannot take
    // effect later.
    EXPECT_EQ(W().Input.MinimapPressed, 0);
  }
}

TEST_F(GameTickTest, EscOpensThePauseMenuInEveryStateButUnfocused) {
  for (GameScreen state : kAllStates) {
    SCOPED_TRACE(Name(state));
    world = test::MakeWorld();
    EnterState(state);
    const int32_t pausedBefore = W().Screen.Paused;
    W().Input.PausePressed = 1;
    test::Tick(W());
    if (state == GameScreen::Unfocused) {
      EXPECT_EQ(W().Screen.Paused, pausedBefore);
      EXPECT_EQ(W().Clock.ResetRequested, 0);
    } else {
      // The exclusive or flips the flag: 0 becomes 1 in the states without a menu, and 1 becomes 0
      // in Paused, where Esc closes it.
      EXPECT_EQ(W().Screen.Paused, pausedBefore ^ 1);
      EXPECT_EQ(W().Clock.ResetRequested, 1);
    }
  }
}

TEST_F(GameTickTest, UnfocusedTickOnlyClearsEdges) {
  W().Input.Focused = 0;
  W().Message.Timer = 5;
  W().Transition.CannotLoadTimer = 5;
  W().Input.MenuPressed[4] = 1;
  W().Input.UsePressed = 1;
  W().Input.ScreenshotPressed = 1;
  test::Tick(W());
  EXPECT_EQ(W().Shell.Running, 1);
  EXPECT_EQ(W().Message.Timer, 5);
  EXPECT_EQ(W().Transition.CannotLoadTimer, 5);
  EXPECT_EQ(W().Input.UsePressed, 0);
  EXPECT_EQ(W().Input.ScreenshotPressed, 1);  // the frame's composition takes it, not the tick
  // Losing focus is not itself a freezing condition, but the halt flag left at 1 by this tick is.
  EXPECT_EQ(W().Screen.TickHalted, 1);
}

TEST_F(GameTickTest, CountdownsRunOnlyInTheWorldUpdate) {
  struct Case {
    GameScreen state;
    // The columns differ in ScenePlaying alone, 5 against 4, which pins the order: the failed-load
    // line counts down before the scene stops the rest of the update.
    int32_t toastAfter, cannotLoadAfter;
  } cases[] = {
      // The failed-load line counts down before the player update, the toast only if nothing froze.
      {GameScreen::Playing, 4, 4}, {GameScreen::ScenePlaying, 5, 4}, {GameScreen::Transition, 5, 5},
      {GameScreen::Dead, 5, 5},    {GameScreen::Paused, 5, 5},       {GameScreen::Unfocused, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.state));
    world = test::MakeWorld();
    EnterState(c.state);
    W().Message.Timer = 5;
    W().Transition.CannotLoadTimer = 5;
    test::Tick(W());
    EXPECT_EQ(W().Message.Timer, c.toastAfter);
    EXPECT_EQ(W().Transition.CannotLoadTimer, c.cannotLoadAfter);
  }
  // A toast timer at or below zero stays put.
  for (int32_t timer : {0, -1, -50}) {
    world = test::MakeWorld();
    W().Message.Timer = timer;
    test::Tick(W());
    // The countdown must test for a timer above zero; testing for nonzero would take -1 to -2.
    EXPECT_EQ(W().Message.Timer, timer);
  }
}

// One tick as the clock runs it: a reset the tick asked for empties the clock before the next one.
void ClockedTick(WorldState& w) {
  // Tests that check ResetRequested must call test::Tick instead, because this helper wipes the
  // flag before it can be read.
  test::Tick(w);
  w.Clock.ResetRequested = 0;
}

// The pause and the death screen around exits and restarts, on real level files in a temporary assets folder.
class TickLevelTest : public GameTickTest {
 protected:
  void SetUp() override {
    GameTickTest::SetUp();
    // The folder must exist before the level is written, since the path is relative. Holding it in
    // a member keeps it alive through the test body.
    dir = std::make_unique<test::ScopedTempDir>();
    test::LevelFileBuilder destination(3);
    destination.SetCell(20, 20, 7);
    ASSERT_TRUE(destination.WriteTo("assets/dest.dat"));
  }
  // start.dat: entered at (5, 7) facing +y.
  static bool WriteStartLevel() {
    // The start is given in cells. At 64 units a cell, the centre of (5, 7) is (352, 480), the
    // position a restart is expected to restore.
    test::LevelFileBuilder start(3);
    start.StartX = 5;
    start.StartY = 7;
    start.StartAngle = 128;
    return start.WriteTo("assets/start.dat");
  }
  // What a death leaves behind, away from wherever the level was entered.
  void Die() {
    // Each value differs from what a restart sets, so a field that the restart forgets shows up in
    // ExpectRestartedAt.
    W().Player.Dead = 1;
    W().Player.Health = 0;
    W().Player.Ammo = 3;
    W().Player.X = 900;
    W().Player.Y = 700;
    W().Player.Angle = 300;
  }
  // Run the restarting tick with test::Tick before this, as the last check needs the reset request
  // still standing.
  void ExpectRestartedAt(int32_t x, int32_t y, int32_t angle) {
    EXPECT_EQ(W().Player.Dead, 0);
    EXPECT_EQ(W().Player.Health, 100);
    EXPECT_EQ(W().Player.Ammo, 50);
    EXPECT_EQ(W().Player.X, x);
    EXPECT_EQ(W().Player.Y, y);
    EXPECT_EQ(W().Player.Angle, angle);
    EXPECT_EQ(W().Screen.Paused, 0);
    EXPECT_EQ(W().Clock.ResetRequested, 1);
  }
  std::unique_ptr<test::ScopedTempDir> dir;
};

TEST_F(TickLevelTest, FadedExitAdvancesOneStepPerTickAndHoldsWhilePaused) {
  BuildDefaultLevel(W());
  W().Input.Forward = 1;  // held throughout: nothing may move until the fade is over
  // The request itself already sets the fade to 1, so the six darkening ticks that follow end at
  // 7.
  RequestLevelExit(W(), "dest.dat", 12, 13, 256, 1);
  ASSERT_EQ(W().Transition.FadeLevel, 1);

  enum class Key { None, Esc, Resume };
  struct Step {
    const char* what;
    Key key;
    // Ticks that open, hold or close the menu leave the fade alone. The others move it by one: 1 +
    // 6 = 7, 7 + 8 = 15, one more reaches 16 and loads, then 16 - 10 = 6 and 6 - 6 = 0.
    int32_t ticks;
    int32_t fadeAfter;
    TransitionPhase phaseAfter;
  } steps[] = {
      {"darkening", Key::None, 6, 7, TransitionPhase::FadeOut},
      {"Esc opens the menu", Key::Esc, 1, 7, TransitionPhase::FadeOut},
      {"the menu holds the fade", Key::None, 5, 7, TransitionPhase::FadeOut},
      {"menu key 1 resumes", Key::Resume, 1, 7, TransitionPhase::FadeOut},
      {"darkening on", Key::None, 8, 15, TransitionPhase::FadeOut},
      {"black: the destination loads", Key::None, 1, 16, TransitionPhase::FadeIn},
      {"brightening", Key::None, 10, 6, TransitionPhase::FadeIn},
      {"Esc during the fade-in", Key::Esc, 1, 6, TransitionPhase::FadeIn},
      {"held again", Key::None, 3, 6, TransitionPhase::FadeIn},
      {"Esc closes the menu", Key::Esc, 1, 6, TransitionPhase::FadeIn},
      {"full brightness", Key::None, 6, 0, TransitionPhase::None},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    for (int32_t i = 0; i < s.ticks; ++i) {
      // Set before every tick because the tick clears the edges. The steps with a key last one
      // tick; a longer one would press Esc repeatedly and toggle the menu each time.
      W().Input.PausePressed = s.key == Key::Esc ? 1 : 0;
      W().Input.MenuPressed[0] = s.key == Key::Resume ? 1 : 0;
      ClockedTick(W());
    }
    EXPECT_EQ(W().Transition.FadeLevel, s.fadeAfter);
    EXPECT_EQ(W().Transition.Phase, s.phaseAfter);
    // The destination replaces the level at the change from fade-out to fade-in, so any phase
    // other than FadeOut means it is in place. Until then the path is empty, as it is for the
    // built-in level.
    const bool loaded = s.phaseAfter != TransitionPhase::FadeOut;
    EXPECT_STREQ(W().Level.Path, loaded ? "assets\\dest.dat" : "");
    EXPECT_EQ(W().Player.X, loaded ? 12 * 64 + 32 : 160);
    EXPECT_EQ(W().Player.Y, loaded ? 13 * 64 + 32 : 160);
  }
  // The tick after the fade ends is the first in which the player moves again.
  ClockedTick(W());
  // Forward at angle 256 lowers x by 3 in a tick, from 800 to 797.
  EXPECT_EQ(W().Player.X, 12 * 64 + 32 - 3);
}

TEST_F(TickLevelTest, ROnTheDeathScreenRestartsTheLevel) {
  struct Case {
    const char* what;
    const char* level;  // nullptr: the built-in level
    bool fileGone;      // the level file vanished after it was loaded
    bool restarts;
    int32_t x, y, angle;
  } cases[] = {
      {"built-in level", nullptr, false, true, 160, 160, 0},
      {"level file: its own start", "start.dat", false, true, 5 * 64 + 32, 7 * 64 + 32, 128},
      {"level file that cannot be read again", "start.dat", true, false, 900, 700, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = test::MakeWorld();
    if (c.level == nullptr) {
      BuildDefaultLevel(W());
    } else {
      ASSERT_TRUE(WriteStartLevel());
      ASSERT_TRUE(LoadLevel(W(), c.level, -1, -1, 0));
    }
    if (c.fileGone) {
      // Removing the file after a successful load makes only the second read, the one for the
      // restart, fail.
      ASSERT_EQ(std::remove("assets/start.dat"), 0);
    }
    Die();

    // Dead without R: nothing happens.
    test::Tick(W());
    EXPECT_EQ(W().Player.Dead, 1);
    EXPECT_EQ(W().Clock.ResetRequested, 0);

    W().Input.RestartPressed = 1;
    test::Tick(W());
    // The press is used up even when the restart fails, so trying again takes a new one.
    EXPECT_EQ(W().Input.RestartPressed, 0);
    if (c.restarts) {
      ExpectRestartedAt(c.x, c.y, c.angle);
    } else {
      // A failed restart changes nothing: the player stays dead and may press R again.
      EXPECT_EQ(W().Player.Dead, 1);
      EXPECT_EQ(W().Player.Health, 0);
      EXPECT_EQ(W().Player.X, c.x);
      EXPECT_EQ(W().Clock.ResetRequested, 0);
    }
  }
}

TEST_F(TickLevelTest, RDoesNothingWhileThePauseMenuIsOpenOverTheDeathScreen) {
  BuildDefaultLevel(W());
  Die();
  // Esc and R in one tick: the menu opens and the restart waits.
  W().Input.PausePressed = 1;
  W().Input.RestartPressed = 1;
  ClockedTick(W());
  EXPECT_EQ(W().Screen.Paused, 1);
  EXPECT_EQ(W().Player.Dead, 1);

  // Pressed anew, since the previous tick cleared the edge; this time the menu is already open
  // when R arrives.
  W().Input.RestartPressed = 1;
  ClockedTick(W());
  EXPECT_EQ(W().Player.Dead, 1);
  EXPECT_EQ(W().Player.Health, 0);

  W().Input.MenuPressed[0] = 1;
  ClockedTick(W());
  EXPECT_EQ(W().Screen.Paused, 0);
  // The two presses made under the menu were dropped, not queued: closing it does not restart the
  // level.
  EXPECT_EQ(W().Player.Dead, 1);

  W().Input.RestartPressed = 1;
  test::Tick(W());
  ExpectRestartedAt(160, 160, 0);
}

TEST_F(TickLevelTest, MenuKeyFourRestartsAndClosesTheMenu) {
  struct Case {
    const char* what;
    void (*before)(WorldState&);
  } cases[] = {
      {"while playing", [](WorldState&) {}},
      {"over the death screen", [](WorldState& w) { w.Player.Dead = 1; }},
      {"during a faded exit", [](WorldState& w) { RequestLevelExit(w, "dest.dat", 12, 13, 0, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = test::MakeWorld();
    BuildDefaultLevel(W());
    ASSERT_STREQ(W().Level.Path, "");
    W().Player.X = 600;
    W().Player.Y = 400;
    W().Player.Health = 30;
    W().Player.Score = 77;
    // Runs after the player's values are set and before the menu opens, so each situation already
    // exists when key 4 is handled.
    c.before(W());
    W().Screen.Paused = 1;
    W().Input.MenuPressed[3] = 1;
    test::Tick(W());
    ExpectRestartedAt(160, 160, 0);
    EXPECT_EQ(W().Player.Score, 0);
    // A pending exit has to be cancelled with the restart; a fade left running would go on to load
    // dest.dat over the restarted level.
    EXPECT_EQ(W().Transition.Phase, TransitionPhase::None);
    EXPECT_EQ(W().Transition.FadeLevel, 0);
  }
}

}  // namespace
}  // namespace tavik
