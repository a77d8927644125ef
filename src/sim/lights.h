// The lights' life in play: animation each tick, and the spawned lights of the muzzle flash and explosions.
#pragma once

#include "core/world_state.h"

namespace tavik {

void AnimateLights(WorldState& w);
// Fill slot 14 (muzzle flash) and slot 15 (explosion) at a position in map units.
void SpawnMuzzleLight(WorldState& w, int32_t x, int32_t y);
void SpawnExplosionLight(WorldState& w, int32_t x, int32_t y);

}  // namespace tavik
