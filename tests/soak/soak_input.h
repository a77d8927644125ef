// The soak's player: seeded pseudo-random play that still gets somewhere, and the figures of the run.
#pragma once

#include <cstdint>

#include "core/world_state.h"

namespace tavik::soak {

struct SoakStats {
  uint64_t Seed;
  uint64_t Ticks;
  uint64_t Passes;
  uint64_t Checks;
  uint64_t LevelEntries;
  uint64_t LevelChanges;
  uint64_t FailedLoads;
  uint64_t BuiltInLevels;
  uint64_t Restarts;
  uint64_t Deaths;
  uint64_t Scenes;
  uint64_t Pauses;
  uint64_t MenuChoices;
  uint64_t FadedExits;
  uint64_t DoorChanges;
  uint64_t ScoreGains;
  uint64_t ShotsFired;
  uint64_t FocusLosses;
  uint64_t Screenshots;
};

void SeedInput(uint64_t seed);
// Sets the keys and the focus for the next main-loop pass.
void DriveInput(const WorldState& w, SoakStats& stats);
// Counts what the tick just did (deaths, scenes, pauses, door changes...).
void NoteTick(const WorldState& w, SoakStats& stats);
void PrintStats(const SoakStats& stats);

}  // namespace tavik::soak
