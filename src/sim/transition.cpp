// Level exits, transition fades, the first load and restarts.
#include "sim/transition.h"

#include "core/file_format.h"
#include "platform/platform.h"
#include "sim/objects.h"
#include "world/level.h"
#include "world/level_file.h"

namespace tavik {

namespace {

// Takes the player from level to level. A step onto an exit cell or a scene's exit event calls
// RequestLevelExit, which stores the destination in TransitionState and either loads at once or
// starts a fade. AdvanceTransition moves that fade one step per tick, loads at full black and
// fades back in. The first load and restarts bypass the pending fields, but after a load they too
// need ResetObjectStates, since object states are derived from the level's own list.
constexpr uint32_t kDiagnosticSize = 512;

// Continues at used, which the caller carries from piece to piece. Text past 511 characters is
// dropped, and the line stays terminated.
void Append(char (&line)[kDiagnosticSize], uint32_t& used, const char* text, bool path = false) {
  for (const char* c = text; *c != 0 && used + 1 < kDiagnosticSize; ++c) line[used++] = path && *c == '\\' ? '/' : *c;
  line[used] = 0;
}

// The screen only says that the load failed; a terminal user also learns which file and why.
void ReportFailedDestination(const char* destination, const char* path, const LoadReport& report) {
  char words[kDiagnosticSize];
  DescribeLoadReport(report, words, sizeof words);
  char line[kDiagnosticSize];
  uint32_t used = 0;
  Append(line, used, "tavik: cannot load destination level \"");
  Append(line, used, destination);
  Append(line, used, "\"");
  if (path[0] != 0) {
    Append(line, used, " (");
    Append(line, used, path, true);
    Append(line, used, ")");
  }
  Append(line, used, ": ");
  Append(line, used, words);
  WriteDiagnosticLine(line);
}

}  // namespace

void CheckStepTrigger(WorldState& w) {
  TransitionState& t = w.Transition;
  if (t.Phase != TransitionPhase::None || w.Level.ExitCount == 0) return;
  int32_t x = w.Player.X >> kCellShift;
  int32_t y = w.Player.Y >> kCellShift;
  // With 64-unit cells, x 200 and y 130 give column 3, row 2, so cell 2 * kGridSize + 3. StopScene
  // stores the same numbering.
  int32_t cell = y * kGridSize + x;
  if (cell == t.LastTriggerCell) return;
  // Noted before the search, so a failed exit is not retried every tick while the player stands in
  // its cell.
  t.LastTriggerCell = cell;
  for (int32_t i = 0; i < w.Level.ExitCount; ++i) {
    const LevelExit& e = w.Level.Exits[i];
    if (e.CellX == x && e.CellY == y) {
      RequestLevelExit(w, e.Destination, e.SpawnX, e.SpawnY, e.SpawnAngle, e.Fade, e.Reserved & kExitNewGame);
      // Stop here: an exit without a fade loads inside the call, and the list e points into may
      // then belong to the new level.
      return;
    }
  }
}

void RequestLevelExit(WorldState& w, const char* destination, int32_t spawnX, int32_t spawnY, int32_t spawnAngle,
                      int32_t fade, int32_t newGame) {
  TransitionState& t = w.Transition;
  if (t.Phase != TransitionPhase::None) return;
  // An immediate load leaves Phase at None, so this flag is what keeps the rest of the tick from
  // running.
  w.Screen.TickHalted = 1;
  int32_t n = 0;
  if (destination != nullptr) {
    for (; n < 31 && destination[n] != 0; ++n) t.PendingDestination[n] = destination[n];
  }
  // Zeroing the rest ends the name and removes the tail of a longer earlier one; a null
  // destination becomes an empty name.
  for (int32_t k = n; k < 32; ++k) t.PendingDestination[k] = 0;
  t.PendingSpawnX = spawnX;
  t.PendingSpawnY = spawnY;
  t.PendingSpawnAngle = spawnAngle;
  t.PendingNewGame = newGame != 0 ? 1 : 0;
  if (fade != 0) {
    t.Phase = TransitionPhase::FadeOut;
    // LeaveThroughExit may raise this to the scene's own darkness, so the screen does not brighten
    // first.
    t.FadeLevel = 1;
    return;
  }
  PerformLevelExit(w);
}

bool ReadExitDestination(LevelStaging& s, const char* destination, int32_t spawnX, int32_t spawnY, int32_t spawnAngle,
                         char (&path)[kPathCapacity], LoadReport* report) {
  // The first half of LoadLevel. A bare name, so the game looks for it under assets\ of the working directory,
  // wherever the level that leads there came from.
  if (!ResolveLevelPath(destination, path)) {
    if (report != nullptr) *report = LoadReport{};
    return Refuse(report, LevelRefusal::PathTooLong);
  }
  return ReadLevelFile(s, path, spawnX, spawnY, spawnAngle, report);
}

namespace {

// What a restart gives the player: full health, the starting rounds, no score, no keys, no timers running.
void ResetPlayerVitals(WorldState& w) {
  PlayerState& p = w.Player;
  p.Health = 100;
  p.Ammo = 50;
  p.Score = 0;
  p.Keys = 0;
  p.Dead = 0;
  w.Message.Timer = 0;
  w.Weapons.Cooldown = 0;
  w.Weapons.MuzzleFlashTimer = 0;
  p.DamageFlashTimer = 0;
}

}  // namespace

void PerformLevelExit(WorldState& w) {
  TransitionState& t = w.Transition;
  const int32_t newGame = t.PendingNewGame;
  // Cleared before the load, so a failed new-game exit cannot reset the player on a later one.
  t.PendingNewGame = 0;
  LoadReport report;
  // LoadLevel resolves and reads exactly as ReadExitDestination does, then installs.
  if (!LoadLevel(w, t.PendingDestination, t.PendingSpawnX, t.PendingSpawnY, t.PendingSpawnAngle, &report)) {
    // UpdateWorld counts this down, so it does not run out during the fade back in.
    t.CannotLoadTimer = kCannotLoadTicks;
    char path[kPathCapacity];
    if (!ResolveLevelPath(t.PendingDestination, path)) path[0] = 0;
    ReportFailedDestination(t.PendingDestination, path, report);
    return;
  }
  // Must follow the load, because it decodes the new object list. Health, ammo, score and keys
  // carry over unless the exit starts a new game.
  ResetObjectStates(w);
  if (newGame != 0) ResetPlayerVitals(w);
}

void AdvanceTransition(WorldState& w) {
  TransitionState& t = w.Transition;
  switch (t.Phase) {
    case TransitionPhase::None:
      return;
    case TransitionPhase::FadeOut:
      if (++t.FadeLevel >= kFadeBlack) {
        t.FadeLevel = kFadeBlack;
        PerformLevelExit(w);
        // Set whether or not the load succeeded, so a failure also fades back in from black.
        t.Phase = TransitionPhase::FadeIn;
      }
      return;
    case TransitionPhase::FadeIn:
      if (--t.FadeLevel <= 0) {
        t.FadeLevel = 0;
        t.Phase = TransitionPhase::None;
      }
      return;
  }
}

bool LoadFirstLevel(WorldState& w) {
  const char* name = w.Argument.Text[0] != 0 ? w.Argument.Text : kDefaultLevelPath;
  bool loaded = LoadLevel(w, name, -1, -1, 0);
  // A false result still leaves a level in the world, the built one.
  if (!loaded) BuildDefaultLevel(w);
  ResetObjectStates(w);
  return loaded;
}

bool RestartLevel(WorldState& w) {
  LevelState& level = w.Level;
  if (level.Path[0] != 0) {
    // Returning here leaves the pause, the death and any running fade as they were.
    if (!LoadLevel(w, level.Path, level.StartX, level.StartY, level.StartAngle)) return false;
  } else {
    BuildDefaultLevel(w);
  }
  ResetObjectStates(w);
  ClearMoveRemainders(w);
  ResetPlayerVitals(w);
  w.Screen.Paused = 0;
  TransitionState& t = w.Transition;
  // A restart from the pause menu can interrupt a fade; dropping the phase and the pending exit
  // keeps it from finishing in the restarted level.
  t.Phase = TransitionPhase::None;
  t.FadeLevel = 0;
  t.CannotLoadTimer = 0;
  for (char& c : t.PendingDestination) c = 0;
  t.PendingSpawnX = 0;
  t.PendingSpawnY = 0;
  t.PendingSpawnAngle = 0;
  t.PendingNewGame = 0;
  w.Screen.TickHalted = 1;
  return true;
}

}  // namespace tavik
