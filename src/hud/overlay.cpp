// Pause menu, toasts, prompts, the failed-load line, debug HUD and minimap.
#include "hud/overlay.h"

#include "world/scene.h"

namespace tavik {

void DrawInfoOverlay(WorldState& w) {
  // A playing scene replaces the whole overlay with its own.
  if (w.Scene.Active != 0) DrawSceneOverlay(w);
}

void DrawPauseMenu(WorldState&) {}

}  // namespace tavik
