// Status bar, weapon view, damage border and death banner.
#pragma once

#include "core/render_state.h"
#include "hud/hud_inputs.h"

namespace tavik {

void DrawStatusBar(FrameBuffer& frame, const HudInputs& h);

}  // namespace tavik
