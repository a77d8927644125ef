// Scene scripts: start, stop and the per-tick interpreter; hud/ draws the overlay and the fade.
#pragma once

#include "core/world_state.h"

namespace tavik {

bool StartScene(WorldState& w);
void StepScene(WorldState& w);
void StopScene(WorldState& w);

}  // namespace tavik
