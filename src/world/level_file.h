// Level files: path resolution, the loader with its checks, and the validators.
#pragma once

#include "app/world_state.h"

namespace tavik {

// Installs the named level all or nothing; startX -1 takes the level's own start.
bool LoadLevel(WorldState& w, const char* name, int32_t startX, int32_t startY, int32_t startAngle);

}  // namespace tavik
