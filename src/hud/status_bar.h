// Status bar, weapon view, damage border and death banner.
#pragma once

#include "core/world_state.h"

namespace tavik {

void DrawStatusBar(WorldState& w);

}  // namespace tavik
