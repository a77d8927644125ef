// Level exits, transition fades, the first load and restarts.
#pragma once

#include "core/world_state.h"
#include "world/level_file_report.h"

namespace tavik {

inline constexpr int32_t kCannotLoadTicks = 180;
// The bit of LevelExit.Reserved that makes an exit start a new game: once the destination has loaded, health,
// ammunition, score and keys are what a restart gives (the end of a campaign leading back to its first level).
inline constexpr uint8_t kExitNewGame = 1;

// Fires the first exit under the player's cell once per visit of that cell.
void CheckStepTrigger(WorldState& w);
// Leaves through an exit, at once or inside a fade; dropped while another exit is under way. newGame is the exit's
// kExitNewGame bit.
void RequestLevelExit(WorldState& w, const char* destination, int32_t spawnX, int32_t spawnY, int32_t spawnAngle,
                      int32_t fade, int32_t newGame = 0);
// Loads the pending destination; a failure keeps everything, starts the failed-load line and names the file and the
// reason on the diagnostics line.
void PerformLevelExit(WorldState& w);
// Reads and checks an exit's destination into s exactly as leaving through that exit does, and nothing else; path
// receives the file the name leads to. The game installs what this accepts; tavik-check only reports.
bool ReadExitDestination(LevelStaging& s, const char* destination, int32_t spawnX, int32_t spawnY, int32_t spawnAngle,
                         char (&path)[kPathCapacity], LoadReport* report);
void AdvanceTransition(WorldState& w);
bool LoadFirstLevel(WorldState& w);
// The level from its start with a fresh player; false (and nothing changed) when its file cannot be read again.
// A restart drops the time since the last frame: its caller asks the shell for a clock reset.
bool RestartLevel(WorldState& w);

}  // namespace tavik
