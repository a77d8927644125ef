// The one toast slot: posting a timed message; hud/ draws it.
#pragma once

#include "core/world_state.h"

namespace tavik {

// Replaces the current message at once; a null text keeps the old bytes and only restarts the timer and colour.
void ShowToast(WorldState& w, const char* text, int32_t ticks, uint32_t colour);

}  // namespace tavik
