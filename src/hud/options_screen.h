// Drawing the options screen over the game's picture, in the player's language.
#pragma once

#include "core/world_state.h"

namespace tavik {

void DrawOptionsScreen(WorldState& w);

}  // namespace tavik
