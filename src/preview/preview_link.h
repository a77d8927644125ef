// The editor preview link over shared memory.
#pragma once

#include "app/world_state.h"

namespace tavik {

// Runs the whole preview and ends the process when the level argument asks for one; otherwise returns at once.
void RunPreviewIfRequested(WorldState& w);

}  // namespace tavik
