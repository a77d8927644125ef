// The soak's player. It walks toward a goal (an exit, an object or a door of the level) and presses everything
// else at random: use, fire, weapons, toggles, the scene keys, the pause menu, screenshots, and it now and then
// looks away from the window. Only the seed decides, so a failing run replays exactly.
#include "soak_input.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "test_platform.h"

namespace tavik::soak {

namespace {

uint64_t gState = 1;
uint64_t gPass = 0;
// The pass at which each key comes up again: a key is down while its entry is greater than gPass.
uint64_t gHeldUntil[256] = {};
int32_t gGoalX = 0, gGoalY = 0;
uint64_t gGoalUntil = 0;
int32_t gLastX = -1, gLastY = -1;
uint64_t gStuckSince = 0;
int32_t gWanderKey = 0;
uint64_t gWanderUntil = 0;
uint64_t gAwayUntil = 0;
// Here and in gRestartAt, 0 means that nothing is planned yet.
uint64_t gMenuAt = 0;
uint64_t gRestartAt = 0;

// Records of the previous tick, for NoteTick.
int32_t gWasDead = 0, gWasActive = 0, gWasPaused = 0, gWasScore = 0, gWasAmmo = 0;
TransitionPhase gWasPhase = TransitionPhase::None;
uint8_t gWasGrid[kCellCount] = {};
char gWasPath[kPathCapacity] = {};

// An xorshift generator with a multiplied result. Every choice draws from this one state, so
// adding, removing or reordering a draw changes all later play for the same seed.
uint64_t Next() {
  gState ^= gState >> 12;
  gState ^= gState << 25;
  gState ^= gState >> 27;
  return gState * 0x2545F4914F6CDD1Dull;
}
bool OneIn(uint64_t n) { return Next() % n == 0; }
// Gives 0..n-1; n must be above 0, as it is the divisor.
int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint64_t>(n)); }

// Replaces the key's earlier release time, so a short hold can cut a longer one. One pass means
// down in the current pass only, which is why Steer holds its keys anew each time.
void Hold(int32_t key, uint64_t passes) { gHeldUntil[key & 255] = gPass + passes; }
// A press is a key down for two passes after having been up.
void Press(int32_t key) {
  // A press at pass 10 is down in passes 10 and 11; the next one is accepted from pass 15 and
  // dropped before that, so the game sees the key up in between.
  if (gHeldUntil[key & 255] + 2 < gPass) Hold(key, 2);
}

void PickGoal(const WorldState& w) {
  const LevelState& level = w.Level;
  const int32_t choice = Below(4);
  if (choice == 0 && level.ExitCount > 0) {
    const LevelExit& e = level.Exits[Below(level.ExitCount)];
    gGoalX = e.CellX * 64 + 32;
    gGoalY = e.CellY * 64 + 32;
  } else if (choice == 1 && level.ObjectCount > 0) {
    const LevelObject& o = level.Objects[Below(level.ObjectCount)];
    gGoalX = o.X;
    gGoalY = o.Y;
  } else {
    // Also reached when the level has no exit or no object to choose. The range 64..1983 keeps the
    // goal off the outermost cells.
    gGoalX = 64 + Below(30 * 64);
    gGoalY = 64 + Below(30 * 64);
  }
  gGoalUntil = gPass + 300 + static_cast<uint64_t>(Below(900));
}

void Steer(const WorldState& w) {
  const PlayerState& p = w.Player;
  // A goal is dropped once reached or once its time runs out, so one behind a wall cannot hold the
  // player for good.
  if (gPass >= gGoalUntil || (std::abs(p.X - gGoalX) < 24 && std::abs(p.Y - gGoalY) < 24)) PickGoal(w);
  if (p.X != gLastX || p.Y != gLastY) {
    gLastX = p.X;
    gLastY = p.Y;
    gStuckSince = gPass;
  }
  if (gPass < gWanderUntil) {
    Hold(gWanderKey, 1);
    Hold('W', 1);
    return;
  }
  // Stuck against something: use it (a door opens), then wander off sideways for a while.
  if (gPass - gStuckSince > 45) {
    Press('E');
    const int32_t keys[] = {kKeyLeft, kKeyRight, 'A', 'D', 'S'};
    gWanderKey = keys[Below(5)];
    gWanderUntil = gPass + 10 + static_cast<uint64_t>(Below(50));
    // Starts the count afresh. A wander of 46 passes or more that never moves the player leads
    // straight into the next attempt.
    gStuckSince = gPass;
    if (OneIn(3)) PickGoal(w);
    return;
  }
  // A full turn is 512 units, so pi maps to 256. The mask wraps negative angles: straight toward
  // smaller Y gives -128, which becomes 384.
  const double turn = std::atan2(gGoalY - p.Y, gGoalX - p.X) * 256.0 / 3.14159265358979;
  const int32_t wanted = static_cast<int32_t>(std::lround(turn)) & 511;
  // The turn still to make, wrapped to 0..511: below 256 the right key is shorter, otherwise the
  // left. Wanted 10 at Angle 500 gives -490, wrapped to 22, so turn right.
  const int32_t delta = (wanted - p.Angle) & 511;
  if (delta > 6 && delta < 256) Hold(kKeyRight, 1);
  if (delta >= 256 && delta < 506) Hold(kKeyLeft, 1);
  // Walks only when the goal is less than 40 units off the view, about 28 degrees; otherwise the
  // player turns first.
  if (delta < 40 || delta > 472) Hold(OneIn(2) ? 'W' : kKeyUp, 1);
  if (OneIn(200)) Hold(kKeyShift, 30);
  if (OneIn(300)) Hold(OneIn(2) ? 'A' : 'D', 15);
}

void RandomPresses() {
  if (OneIn(60)) Press(OneIn(2) ? 'E' : kKeySpace);
  if (OneIn(40)) {
    const int32_t fire[] = {kKeyCtrl, kKeySpace, kKeyMouseLeft};
    Press(fire[Below(3)]);
  }
  if (OneIn(500)) Press(kKeyDigit1 + Below(3));
  if (OneIn(2500)) {
    const int32_t toggles[] = {'M', kKeyF1, 'H', 'F', 'L'};
    Press(toggles[Below(5)]);
  }
  if (OneIn(3000)) Press('C');
  if (OneIn(400)) Press(kKeyTab);
  if (OneIn(20000)) Press(kKeyF12);
  if (OneIn(4000)) Press(kKeyEscape);
}

}  // namespace

// The odd multiplier maps different seeds to different states. The added constant keeps seed 0
// from giving state 0, from which Next would return nothing but 0.
void SeedInput(uint64_t seed) { gState = seed * 0x9E3779B97F4A7C15ull + 0x1234567ull; }

// Call once before each main-loop pass: gPass advances here, and all holds and delays are measured
// in it.
void DriveInput(const WorldState& w, SoakStats& stats) {
  ++gPass;
  test::TestPlatform& platform = test::Platform();
  if (gPass < gAwayUntil) {
    platform.Foreground = test::kOtherWindow;
  } else {
    platform.Foreground = test::kTestWindow;
    if (OneIn(6000)) {
      gAwayUntil = gPass + 20 + static_cast<uint64_t>(Below(200));
      ++stats.FocusLosses;
    }
  }

  if (w.Screen.Paused != 0) {
    // In the menu: choose resume, weapons, HUD or restart after a moment (never quit), or close it again.
    if (gMenuAt == 0) gMenuAt = gPass + 10 + static_cast<uint64_t>(Below(60));
    if (gPass == gMenuAt) {
      const int32_t choice = Below(5);
      // Choices 0 to 3 press the digits 1 to 4, and 4 presses Escape.
      Press(choice == 4 ? kKeyEscape : kKeyDigit1 + choice);
      ++stats.MenuChoices;
      gMenuAt = 0;
    }
  } else if (w.Player.Dead != 0) {
    if (gRestartAt == 0) gRestartAt = gPass + 30 + static_cast<uint64_t>(Below(120));
    if (gPass >= gRestartAt) {
      Press('R');
      gRestartAt = 0;
    }
  } else {
    // Drops a plan left over from a menu that closed early. The menu branch tests for the exact
    // pass, so a stale value would never match again.
    gMenuAt = 0;
    Steer(w);
    RandomPresses();
  }
  // Runs in every branch, so keys held before a pause or a death still come up on time.
  for (int32_t key = 0; key < 256; ++key) test::PressKey(key, gHeldUntil[key] > gPass);
}

// Counts changes against the previous tick's records, so it has to run once after every tick; a
// state that lasts many ticks counts once, when it begins.
void NoteTick(const WorldState& w, SoakStats& stats) {
  if (w.Player.Dead != 0 && gWasDead == 0) ++stats.Deaths;
  if (w.Scene.Active != 0 && gWasActive == 0) ++stats.Scenes;
  if (w.Screen.Paused != 0 && gWasPaused == 0) ++stats.Pauses;
  if (w.Transition.Phase == TransitionPhase::FadeOut && gWasPhase == TransitionPhase::None) ++stats.FadedExits;
  if (w.Player.Score > gWasScore) ++stats.ScoreGains;
  // Counts ticks in which the ammunition fell, not rounds: a drop from 10 to 7 adds 1.
  if (w.Player.Ammo < gWasAmmo) ++stats.ShotsFired;
  // Two different levels differ in many cells, so the grids are compared only while the path stays
  // the same.
  if (std::strcmp(gWasPath, w.Level.Path) == 0) {
    for (int32_t cell = 0; cell < kCellCount; ++cell) stats.DoorChanges += gWasGrid[cell] != w.Level.Grid[cell];
  }
  stats.Screenshots = static_cast<uint64_t>(test::MemoryFilesWritten());
  gWasDead = w.Player.Dead;
  gWasActive = w.Scene.Active;
  gWasPaused = w.Screen.Paused;
  gWasPhase = w.Transition.Phase;
  gWasScore = w.Player.Score;
  gWasAmmo = w.Player.Ammo;
  std::memcpy(gWasGrid, w.Level.Grid, sizeof(gWasGrid));
  std::memcpy(gWasPath, w.Level.Path, sizeof(gWasPath));
}

void PrintStats(const SoakStats& s) {
  const double hours = static_cast<double>(s.Ticks) / (60.0 * 3600.0);
  // The 0 is fixed text: a violation ends the process before this is reached. At 60 ticks a
  // second, 216000 ticks print as 1.000 hours.
  std::printf("soak: seed %llu: %.3f game hours, %llu ticks in %llu passes, 0 violations of %llu checks\n",
              static_cast<unsigned long long>(s.Seed), hours, static_cast<unsigned long long>(s.Ticks),
              static_cast<unsigned long long>(s.Passes), static_cast<unsigned long long>(s.Checks));
  std::printf(
      "soak: level entries %llu (changes of level %llu, built-in %llu), failed loads %llu, faded exits %llu, "
      "restarts %llu, deaths %llu\n",
      static_cast<unsigned long long>(s.LevelEntries), static_cast<unsigned long long>(s.LevelChanges),
      static_cast<unsigned long long>(s.BuiltInLevels), static_cast<unsigned long long>(s.FailedLoads),
      static_cast<unsigned long long>(s.FadedExits), static_cast<unsigned long long>(s.Restarts),
      static_cast<unsigned long long>(s.Deaths));
  std::printf(
      "soak: scenes %llu, pauses %llu (menu choices %llu), door changes %llu, score gains %llu, shots %llu, "
      "focus losses %llu, screenshots %llu\n",
      static_cast<unsigned long long>(s.Scenes), static_cast<unsigned long long>(s.Pauses),
      static_cast<unsigned long long>(s.MenuChoices), static_cast<unsigned long long>(s.DoorChanges),
      static_cast<unsigned long long>(s.ScoreGains), static_cast<unsigned long long>(s.ShotsFired),
      static_cast<unsigned long long>(s.FocusLosses), static_cast<unsigned long long>(s.Screenshots));
}

}  // namespace tavik::soak
