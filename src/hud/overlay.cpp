// Pause menu, toasts, prompts, the failed-load line, debug HUD and minimap.
#include "hud/overlay.h"

#include "core/trig.h"
#include "hud/scene_overlay.h"
#include "hud/texts.h"
#include "hud/toast.h"
#include "render/framebuffer.h"

namespace tavik {

namespace {

void DrawDebugHud(FrameBuffer& frame, const HudInputs& h) {
  DrawText(frame, 8, 8, "TAVIK ENGINE 3D (x86 MASM)", 0xFFFF00);
  DrawText(frame, 250, 8, "FPS: ", 0x00FFFF);
  DrawNumber(frame, 282, 8, static_cast<uint32_t>(h.Fps.Fps), 0x00FFFF);
  FillRect(frame, 0, 215, kScreenWidth, 25, 0x101010);
  DrawText(frame, 10, 218, "WASD: Move / Strafe | Shift: Run", 0xFFFFFF);
  DrawText(frame, 10, 228, "E:Use C:Scene M:Map F12:Shot Esc:Exit", 0x00FF00);
  // For a little while after L, which mode it chose; below the score, clear of the toast and the minimap.
  if (h.Note.Visible != 0) {
    static constexpr const char* kModes[] = {"LIGHTING: UNLIT", "LIGHTING: LIGHTMAP", "LIGHTING: LIGHTMAP+LIGHTS"};
    const int32_t mode = h.Lighting.Settings.Mode;
    if (mode >= 0 && mode <= 2) DrawText(frame, 8, 32, kModes[mode], 0xFFFF00);
  }
}

void DrawUsePrompt(FrameBuffer& frame, const HudInputs& h) {
  const int32_t prompt = h.UsePrompt;
  if (prompt == 1) {
    DrawText(frame, 116, 140, EngineText(h.Texts, EngineTextId::DoorPrompt), 0xFFFF00);
  } else if (prompt == 2) {
    DrawText(frame, 110, 140, EngineText(h.Texts, EngineTextId::PortalPrompt), 0x00FFFF);
  }
}

uint32_t MinimapColour(int32_t kind) {
  if (kind == static_cast<int32_t>(CellKind::DoorClosed)) return 0xE0A000;
  if (kind == static_cast<int32_t>(CellKind::DoorOpen)) return 0x00FF00;
  return 0x808080;
}

}  // namespace

void DrawInfoOverlay(FrameBuffer& frame, const HudInputs& h) {
  // A scene owns the screen: nothing of the play overlay, not even a toast with time left.
  if (h.Scene.Active != 0) {
    DrawSceneOverlay(frame, h);
    return;
  }
  if (h.Screen.DebugHud == 1) DrawDebugHud(frame, h);
  DrawUsePrompt(frame, h);
  if (h.Transition.CannotLoadTimer != 0) {
    DrawText(frame, 44, 164, EngineText(h.Texts, EngineTextId::CannotLoad), 0xFF0000);
  }
  DrawMinimap(frame, h);
  DrawToast(frame, h);
}

// One pixel per 32 map units, so a cell is 2 by 2 and the 32 by 32 grid fills the box inside its frame.
void DrawMinimap(FrameBuffer& frame, const HudInputs& h) {
  if (h.Screen.MinimapVisible == 0) return;
  FillRect(frame, 250, 10, 66, 66, 0x101010);
  DrawRectOutline(frame, 250, 10, 66, 66, 0xFFD000);
  for (int32_t cy = 0; cy < kGridSize; ++cy) {
    for (int32_t cx = 0; cx < kGridSize; ++cx) {
      const int32_t kind = h.Level.Grid[cy * kGridSize + cx];
      if (kind != 0) FillRect(frame, 251 + 2 * cx, 11 + 2 * cy, 2, 2, MinimapColour(kind));
    }
  }
  const int32_t mx = 251 + (h.Player.X >> 5);
  const int32_t my = 11 + (h.Player.Y >> 5);
  FillRect(frame, mx, my, 2, 2, 0xFFFF00);
  const int32_t a = h.Player.Angle & kAngleMask;
  const int32_t dx = static_cast<int32_t>((static_cast<int64_t>(kCosTable[a]) * 6) >> 16);
  const int32_t dy = static_cast<int32_t>((static_cast<int64_t>(kSinTable[a]) * 6) >> 16);
  PutPixel(frame, mx + dx, my + dy, 0xFF0000);
}

void DrawPauseMenu(FrameBuffer& frame, const HudInputs& h) {
  if (h.Screen.Paused == 0) return;
  FillRect(frame, 46, 52, 228, 144, 0x0B0B0B);  // drop shadow
  FillRect(frame, 44, 50, 228, 144, 0x202020);
  DrawRectOutline(frame, 44, 50, 228, 144, 0x3C3C3C);
  FillRect(frame, 44, 50, 228, 2, 0x2DA5E0);
  FillRect(frame, 45, 53, 226, 24, 0x292929);
  // The first item is always highlighted: choices are keys, there is no cursor to move.
  FillRect(frame, 52, 84, 212, 18, 0x353535);
  DrawText(frame, 112, 61, EngineText(h.Texts, EngineTextId::PauseTitle), 0xDEDEDE);
  FillRect(frame, 52, 84, 2, 18, 0x2DA5E0);
  DrawText(frame, 60, 89, EngineText(h.Texts, EngineTextId::ResumeItem), 0xFFFFFF);
  DrawText(frame, 60, 109, EngineText(h.Texts, EngineTextId::WeaponsItem), 0xCDCDCD);
  DrawText(frame, 60, 129, EngineText(h.Texts, EngineTextId::HudItem), 0xCDCDCD);
  DrawText(frame, 60, 149, EngineText(h.Texts, EngineTextId::RestartItem), 0xCDCDCD);
  FillRect(frame, 52, 166, 212, 1, 0x3C3C3C);
  DrawText(frame, 60, 177, EngineText(h.Texts, EngineTextId::QuitItem), 0xD99898);
}

}  // namespace tavik
