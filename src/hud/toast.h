// Drawing the toast slot that sim/ posts to.
#pragma once

#include "core/render_state.h"
#include "hud/hud_inputs.h"

namespace tavik {

void DrawToast(FrameBuffer& frame, const HudInputs& h);

}  // namespace tavik
