// Player update: scenes hand-off, turning, use, 16.16 movement with sliding, step trigger.
#pragma once

#include "core/world_state.h"

namespace tavik {

void UpdatePlayer(WorldState& w);
// 1 when the player's square box fits at (x, y).
int32_t CanStandAt(const WorldState& w, int32_t x, int32_t y);

}  // namespace tavik
