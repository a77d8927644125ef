// Frame composition in its fixed order, presentation and the frame counter.
#include "app/compose.h"

#include <cstring>

#include "hud/overlay.h"
#include "hud/scene_overlay.h"
#include "hud/status_bar.h"
#include "hud/toast.h"
#include "render/raycaster.h"
#include "render/screenshot.h"
#include "sim/doors.h"
#include "sim/scene.h"
#include "sim/transition.h"

namespace tavik {

namespace {

constexpr int32_t kFpsInterval = 1000;  // milliseconds

void CountFrame(WorldState& w) {
  ++w.Fps.FrameCount;
  // A signed difference keeps the count right across the wrap of the 32-bit millisecond clock.
  if (static_cast<int32_t>(MillisecondClock() - w.Fps.LastTick) >= kFpsInterval) {
    w.Fps.Fps = w.Fps.FrameCount;
    w.Fps.FrameCount = 0;
    w.Fps.LastTick = MillisecondClock();
  }
}

}  // namespace

RenderInputs RenderInputsOf(const WorldState& w) {
  return RenderInputs{w.Level, w.Lighting, w.Textures, w.Tables, w.Weapons.MuzzleFlashTimer};
}

HudInputs HudInputsOf(const WorldState& w) {
  return HudInputs{w.Player,  w.Weapons, w.Screen, w.Scene, w.Transition, w.Level,          w.Lighting,
                   w.Message, w.Texts,   w.Note,   w.Fps,   w.Saved,      UsePromptAhead(w)};
}

// The order decides what lies on top of what and what a screenshot holds.
void ComposeFrame(WorldState& w) {
  RenderView(w.Frame, w.Columns, RenderInputsOf(w), ViewCamera(w));
  const HudInputs hud = HudInputsOf(w);
  DrawInfoOverlay(w.Frame, hud);
  if (w.Scene.Active == 0) DrawStatusBar(w.Frame, hud);
  DrawSceneFade(w.Frame, hud);
  DrawPauseMenu(w.Frame, hud);
  DrawSaveNote(w.Frame, hud);
  // Taken before the transition fade, so a screenshot shows the scene undarkened.
  if (w.Input.ScreenshotPressed != 0) {
    w.Input.ScreenshotPressed = 0;
    SaveScreenshot(w.Frame);
  }
  DrawTransitionFade(w.Frame, hud);
  PresentFrame(w);
  CountFrame(w);
}

// The frame goes to the window only when it differs from what the window shows, or the window lost that: a
// picture sent again looks the same and only costs the copy. The frame itself is composed every pass regardless.
void PresentFrame(WorldState& w) {
  ShownPicture& shown = w.Shown;
  const bool same = shown.Valid != 0 && std::memcmp(shown.Pixels, w.Frame.Pixels, sizeof(shown.Pixels)) == 0;
  shown.SentThisPass = 0;
  if (same && !PictureNeedsRepaint(w.Shell.DeviceContext)) return;
  shown.SentThisPass = 1;
  PresentPicture(w.Shell.DeviceContext, w.Frame.Pixels);
  if (!same) std::memcpy(shown.Pixels, w.Frame.Pixels, sizeof(shown.Pixels));
  shown.Valid = 1;
}

}  // namespace tavik
