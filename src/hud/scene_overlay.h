// What a playing scene draws over the view (letterbox bars, the skip hint, subtitles), and the darkness of a scene's
// fade and of a level exit's.
#pragma once

#include "core/world_state.h"

namespace tavik {

// The letterbox bars and the skip hint, and over a darkened band the subtitle when there is one (Windows-1251,
// NUL-terminated within a scene text).
void DrawSceneOverlay(WorldState& w, const char* subtitle);
// The playing scene's overlay: its subtitle while one shows.
void DrawSceneOverlay(WorldState& w);
// The subtitle the playing scene shows, or null.
const char* SceneSubtitle(const WorldState& w);
// Darkens the frame by level sixteenths; levels outside 1..16 leave it alone.
void DrawFade(WorldState& w, int32_t level);
void DrawSceneFade(WorldState& w);
void DrawTransitionFade(WorldState& w);

}  // namespace tavik
