// Pause menu, toasts, prompts, the failed-load line, debug HUD and minimap.
#pragma once

#include "core/render_state.h"
#include "hud/hud_inputs.h"
#include "hud/toast.h"

namespace tavik {

void DrawInfoOverlay(FrameBuffer& frame, const HudInputs& h);
void DrawMinimap(FrameBuffer& frame, const HudInputs& h);
void DrawPauseMenu(FrameBuffer& frame, const HudInputs& h);

}  // namespace tavik
