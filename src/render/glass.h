// Glass panes.
#pragma once

#include "app/world_state.h"

namespace tavik {

void RenderGlass(WorldState& w);

}  // namespace tavik
