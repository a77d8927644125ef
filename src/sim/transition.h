// Level exits, transition fades, the first load and restarts.
#pragma once

#include "core/world_state.h"

namespace tavik {

inline constexpr int32_t kCannotLoadTicks = 180;
inline constexpr int32_t kFadeBlack = 16;

// Fires the first exit under the player's cell once per visit of that cell.
void CheckStepTrigger(WorldState& w);
// Leaves through an exit, at once or inside a fade; dropped while another exit is under way.
void RequestLevelExit(WorldState& w, const char* destination, int32_t spawnX, int32_t spawnY, int32_t spawnAngle,
                      int32_t fade);
// Loads the pending destination; a failure keeps everything and starts the failed-load line.
void PerformLevelExit(WorldState& w);
void AdvanceTransition(WorldState& w);
bool LoadFirstLevel(WorldState& w);
// The level from its start with a fresh player; false (and nothing changed) when its file cannot be read again.
// A restart drops the time since the last frame: its caller asks the shell for a clock reset.
bool RestartLevel(WorldState& w);

}  // namespace tavik
