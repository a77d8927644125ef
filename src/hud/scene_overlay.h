// What a playing scene draws over the view (letterbox bars, the skip hint, subtitles), and the darkness of a scene's
// fade and of a level exit's.
#pragma once

#include "core/render_state.h"
#include "hud/hud_inputs.h"

namespace tavik {

// The letterbox bars and the skip hint, and over a darkened band the subtitle when there is one (Windows-1251,
// NUL-terminated within a scene text).
void DrawSceneOverlay(FrameBuffer& frame, const char* subtitle);
// The playing scene's overlay: its subtitle while one shows.
void DrawSceneOverlay(FrameBuffer& frame, const HudInputs& h);
// The subtitle the playing scene shows, or null.
const char* SceneSubtitle(const SceneState& scene, const LevelState& level);
// Darkens the frame by level sixteenths; levels outside 1..16 leave it alone.
void DrawFade(FrameBuffer& frame, int32_t level);
void DrawSceneFade(FrameBuffer& frame, const HudInputs& h);
void DrawTransitionFade(FrameBuffer& frame, const HudInputs& h);

}  // namespace tavik
