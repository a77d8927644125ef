// The 60 Hz game tick, the screen states and the pause menu and toggle keys.
#pragma once

#include "core/world_state.h"

namespace tavik {

void GameTick(WorldState& w);
GameScreen ScreenStateOf(const WorldState& w);
int32_t IsWorldFrozen(const WorldState& w);
void HandleMenuAndToggles(WorldState& w);
// Forgets the latched presses: the tick has acted on them, or the keyboard dropped them.
void ClearInputEdges(WorldState& w);

}  // namespace tavik
