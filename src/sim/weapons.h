// Weapons and combat.
#pragma once

#include "app/world_state.h"

namespace tavik {

void UpdateWeapons(WorldState& w);

}  // namespace tavik
