// Glass panes.
#pragma once

#include "core/world_state.h"

namespace tavik {

void RenderGlass(WorldState& w);

}  // namespace tavik
