// Doors, switches and the use action.
#pragma once

#include "app/world_state.h"

namespace tavik {

void UseAction(WorldState& w);

}  // namespace tavik
