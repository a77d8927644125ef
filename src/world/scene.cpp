// Scene scripts: start, stop, the per-tick interpreter and the overlay and fade.
#include "world/scene.h"

namespace tavik {

bool StartScene(WorldState& w) {
  w.Scene.Requested = 0;
  return false;
}

void StepScene(WorldState&) {}

void StopScene(WorldState&) {}

void DrawSceneOverlay(WorldState&) {}

void DrawSceneFade(WorldState&) {}

}  // namespace tavik
