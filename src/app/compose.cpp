// Frame composition in its fixed order, presentation and the frame counter.
#include "app/compose.h"

#include <cstring>

#include "hud/options_screen.h"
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
  return HudInputs{w.Player, w.Weapons, w.Screen, w.Scene, w.Transition, w.Level, w.Lighting,       w.Message,
                   w.Texts,  w.Note,    w.Fps,    w.Saved, w.Options,    w.Menu,  UsePromptAhead(w)};
}

// The order decides what lies on top of what and what a screenshot holds.
void ComposeFrame(WorldState& w) {
  RenderView(w.Frame, w.Columns, RenderInputsOf(w), ViewCamera(w));
  const HudInputs hud = HudInputsOf(w);
  DrawInfoOverlay(w.Frame, hud);
  if (w.Scene.Active == 0) DrawStatusBar(w.Frame, hud);
  DrawSceneFade(w.Frame, hud);
  DrawPauseMenu(w.Frame, hud);
  DrawOptionsScreen(w.Frame, hud);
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

namespace {

// Whether a row of two frames differs: the whole row folded into one word, with no branch inside, which every
// compiler turns into wide vector loads (the byte-wise memcmp of WebAssembly's C library costs more than drawing).
bool RowDiffers(const uint32_t* a, const uint32_t* b) {
  uint32_t folded = 0;
  for (int32_t x = 0; x < kScreenWidth; ++x) folded |= a[x] ^ b[x];
  return folded != 0;
}

}  // namespace

// The frame goes to the window only when it differs from what the window shows, or the window lost that: a
// picture sent again looks the same and only costs the copy. The frame itself is composed every pass regardless.
// A moving view differs in its first rows, so the look is short; only a frame at rest is read whole, and only the
// rows from the first change on are copied.
void PresentFrame(WorldState& w) {
  ShownPicture& shown = w.Shown;
  int32_t firstChanged = 0;
  if (shown.Valid != 0) {
    while (firstChanged < kScreenHeight &&
           !RowDiffers(shown.Pixels + firstChanged * kScreenWidth, w.Frame.Pixels + firstChanged * kScreenWidth)) {
      ++firstChanged;
    }
  }
  const bool same = firstChanged == kScreenHeight;
  shown.SentThisPass = 0;
  if (same && !PictureNeedsRepaint(w.Shell.DeviceContext)) return;
  shown.SentThisPass = 1;
  PresentPicture(w.Shell.DeviceContext, w.Frame.Pixels);
  if (!same) {
    const size_t from = static_cast<size_t>(firstChanged) * kScreenWidth;
    std::memcpy(shown.Pixels + from, w.Frame.Pixels + from, (kPixelCount - from) * sizeof(uint32_t));
  }
  shown.Valid = 1;
}

}  // namespace tavik
