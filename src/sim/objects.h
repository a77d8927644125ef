// Objects: behaviour decoding, pickups, enemies and barrels.
#pragma once

#include "core/world_state.h"

namespace tavik {

// ObjectState.State values that other files test: a chasing enemy, a dead enemy or an exploded barrel.
inline constexpr int32_t kObjectChasing = 1;
inline constexpr int32_t kObjectDead = 3;

// Derives the object states of a freshly entered level and locks every door again.
void ResetObjectStates(WorldState& w);
// One tick of pickups, enemies, bodies and switches, in list order; stops as soon as the world freezes.
void UpdateObjects(WorldState& w);

}  // namespace tavik
