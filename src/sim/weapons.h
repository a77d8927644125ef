// Weapons and combat: timers, firing, the hit search, barrel explosions and the wall ray ahead.
#pragma once

#include "core/world_state.h"

namespace tavik {

void UpdateWeapons(WorldState& w);
// Ray length from the player to the first solid cell along the view, in 1/256 map units; 0 inside a solid cell.
int32_t DistanceToWallAhead(const WorldState& w);

}  // namespace tavik
