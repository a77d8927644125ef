// Pause menu, toasts, prompts, the failed-load line, debug HUD and minimap.
#include "hud/overlay.h"

namespace tavik {

void DrawInfoOverlay(WorldState&) {}

void DrawPauseMenu(WorldState&) {}

}  // namespace tavik
