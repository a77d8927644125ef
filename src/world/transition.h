// Level exits, transition fades, the first load and restarts.
#pragma once

#include "app/world_state.h"

namespace tavik {

void CheckStepTrigger(WorldState& w);
void AdvanceTransition(WorldState& w);
void DrawTransitionFade(WorldState& w);
bool LoadFirstLevel(WorldState& w);
bool RestartLevel(WorldState& w);

}  // namespace tavik
