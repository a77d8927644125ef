// What a playing scene draws over the view (letterbox bars, the skip hint, subtitles), and the darkness of a scene's
// fade and of a level exit's.
#pragma once

#include "core/world_state.h"

namespace tavik {

void DrawSceneOverlay(WorldState& w);
void DrawSceneFade(WorldState& w);
void DrawTransitionFade(WorldState& w);

}  // namespace tavik
