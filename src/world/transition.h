// Level exits, transition fades, the first load and restarts.
#pragma once

#include "app/world_state.h"
#include "world/level_file_report.h"

namespace tavik {

inline constexpr int32_t kCannotLoadTicks = 180;
inline constexpr int32_t kFadeBlack = 16;

// Fires the first exit under the player's cell once per visit of that cell.
void CheckStepTrigger(WorldState& w);
// Leaves through an exit, at once or inside a fade; dropped while another exit is under way.
void RequestLevelExit(WorldState& w, const char* destination, int32_t spawnX, int32_t spawnY, int32_t spawnAngle,
                      int32_t fade);
// Loads the pending destination; a failure keeps everything, starts the failed-load line and names the file and the
// reason on the diagnostics line.
void PerformLevelExit(WorldState& w);
// Reads and checks an exit's destination into w.Staging exactly as leaving through that exit does, and nothing
// else; path receives the file the name leads to. The game installs what this accepts; tavik-check only reports.
bool ReadExitDestination(WorldState& w, const char* destination, int32_t spawnX, int32_t spawnY, int32_t spawnAngle,
                         char (&path)[kPathCapacity], LoadReport* report);
void AdvanceTransition(WorldState& w);
void DrawTransitionFade(WorldState& w);
bool LoadFirstLevel(WorldState& w);
bool RestartLevel(WorldState& w);

}  // namespace tavik
