// Drawing the toast slot that sim/ posts to.
#pragma once

#include "core/world_state.h"

namespace tavik {

void DrawToast(WorldState& w);

}  // namespace tavik
