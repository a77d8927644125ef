// Drawing the toast slot that sim/ posts to.
#pragma once

#include "core/render_state.h"
#include "hud/hud_inputs.h"

namespace tavik {

void DrawToast(FrameBuffer& frame, const HudInputs& h);
// The shell's note of the last save or load, under the toast, while it is shown.
void DrawSaveNote(FrameBuffer& frame, const HudInputs& h);

}  // namespace tavik
