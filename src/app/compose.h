// Frame composition in its fixed order, presentation and the frame counter.
#pragma once

#include "core/world_state.h"

namespace tavik {

void ComposeFrame(WorldState& w);
void PresentFrame(WorldState& w);

}  // namespace tavik
