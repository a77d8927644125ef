// Billboard sprites.
#pragma once

#include "app/world_state.h"

namespace tavik {

void RenderSprites(WorldState& w, int32_t pass);

}  // namespace tavik
