// Scene scripts: start, stop and the per-tick interpreter; hud/ draws the overlay and the fade.
#pragma once

#include "core/world_state.h"

namespace tavik {

// The camera the frame is drawn from: a playing scene's, else the player's.
RenderCamera ViewCamera(const WorldState& w);
bool StartScene(WorldState& w);
void StepScene(WorldState& w);
void StopScene(WorldState& w);

}  // namespace tavik
