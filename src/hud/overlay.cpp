// Pause menu, toasts, prompts, the failed-load line, debug HUD and minimap.
#include "hud/overlay.h"

namespace tavik {

void ShowToast(WorldState&, const char*, int32_t, uint32_t) {}

void DrawInfoOverlay(WorldState&) {}

void DrawPauseMenu(WorldState&) {}

}  // namespace tavik
