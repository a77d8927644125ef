// Doors, switches and the use action.
#pragma once

#include "app/world_state.h"

namespace tavik {

void UseAction(WorldState& w);
// What the use action would do from where the player stands: 0 nothing, 1 door, 2 exit or portal.
int32_t UsePromptAhead(const WorldState& w);

}  // namespace tavik
