// Pause menu, toasts, prompts, the failed-load line, debug HUD and minimap.
#pragma once

#include "app/world_state.h"

namespace tavik {

void ShowToast(WorldState& w, const char* text, int32_t ticks, uint32_t colour);
void DrawInfoOverlay(WorldState& w);
void DrawPauseMenu(WorldState& w);

}  // namespace tavik
