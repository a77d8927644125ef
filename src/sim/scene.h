// Scene scripts: start, stop, the per-tick interpreter and the overlay and fade.
#pragma once

#include "core/world_state.h"

namespace tavik {

bool StartScene(WorldState& w);
void StepScene(WorldState& w);
void StopScene(WorldState& w);
void DrawSceneOverlay(WorldState& w);
void DrawSceneFade(WorldState& w);

}  // namespace tavik
