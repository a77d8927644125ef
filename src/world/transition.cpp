// Level exits, transition fades, the first load and restarts.
#include "world/transition.h"
#include "sim/objects.h"
#include "world/level.h"

namespace tavik {

void CheckStepTrigger(WorldState&) {}

void AdvanceTransition(WorldState&) {}

void DrawTransitionFade(WorldState&) {}

bool LoadFirstLevel(WorldState& w) {
  BuildDefaultLevel(w);
  ResetObjectStates(w);
  return false;
}

bool RestartLevel(WorldState&) { return false; }

}  // namespace tavik
