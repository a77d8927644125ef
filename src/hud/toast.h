// Drawing the toast slot that sim/ posts to.
#pragma once

#include "core/world_state.h"

namespace tavik {

void DrawToast(WorldState& w);
// The shell's note of the last save or load, under the toast, while it is shown.
void DrawSaveNote(WorldState& w);

}  // namespace tavik
