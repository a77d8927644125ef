// Objects: behaviour decoding, pickups, enemies and barrels.
#pragma once

#include "app/world_state.h"

namespace tavik {

// Derives the object states of a freshly entered level and locks every door again.
void ResetObjectStates(WorldState& w);
void UpdateObjects(WorldState& w);

}  // namespace tavik
