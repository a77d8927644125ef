// Pause menu, toasts, prompts, the failed-load line, debug HUD and minimap.
#pragma once

#include "core/world_state.h"
#include "hud/toast.h"

namespace tavik {

void DrawInfoOverlay(WorldState& w);
void DrawMinimap(WorldState& w);
void DrawPauseMenu(WorldState& w);

}  // namespace tavik
