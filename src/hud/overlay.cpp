// Pause menu, toasts, prompts, the failed-load line, debug HUD and minimap.
#include "hud/overlay.h"

#include "core/trig.h"
#include "hud/scene_overlay.h"
#include "hud/texts.h"
#include "render/framebuffer.h"
#include "sim/doors.h"
#include "sim/scene.h"
#include "world/level.h"

namespace tavik {

namespace {

void DrawDebugHud(WorldState& w) {
  DrawText(w.Frame, 8, 8, "TAVIK ENGINE 3D (x86 MASM)", 0xFFFF00);
  DrawText(w.Frame, 250, 8, "FPS: ", 0x00FFFF);
  DrawNumber(w.Frame, 282, 8, static_cast<uint32_t>(w.Fps.Fps), 0x00FFFF);
  FillRect(w.Frame, 0, 215, kScreenWidth, 25, 0x101010);
  DrawText(w.Frame, 10, 218, "WASD: Move / Strafe | Shift: Run", 0xFFFFFF);
  DrawText(w.Frame, 10, 228, "E:Use C:Scene M:Map F12:Shot Esc:Exit", 0x00FF00);
  // For a little while after L, which mode it chose; below the score, clear of the toast and the minimap.
  if (w.Note.Visible != 0) {
    static constexpr const char* kModes[] = {"LIGHTING: UNLIT", "LIGHTING: LIGHTMAP", "LIGHTING: LIGHTMAP+LIGHTS"};
    const int32_t mode = w.Lighting.Settings.Mode;
    if (mode >= 0 && mode <= 2) DrawText(w.Frame, 8, 32, kModes[mode], 0xFFFF00);
  }
}

void DrawUsePrompt(WorldState& w) {
  const int32_t prompt = UsePromptAhead(w);
  if (prompt == 1) {
    DrawText(w.Frame, 116, 140, EngineText(w, EngineTextId::DoorPrompt), 0xFFFF00);
  } else if (prompt == 2) {
    DrawText(w.Frame, 110, 140, EngineText(w, EngineTextId::PortalPrompt), 0x00FFFF);
  }
}

uint32_t MinimapColour(int32_t kind) {
  if (kind == static_cast<int32_t>(CellKind::DoorClosed)) return 0xE0A000;
  if (kind == static_cast<int32_t>(CellKind::DoorOpen)) return 0x00FF00;
  return 0x808080;
}

}  // namespace

void DrawInfoOverlay(WorldState& w) {
  // A scene owns the screen: nothing of the play overlay, not even a toast with time left.
  if (w.Scene.Active != 0) {
    DrawSceneOverlay(w);
    return;
  }
  if (w.Screen.DebugHud == 1) DrawDebugHud(w);
  DrawUsePrompt(w);
  if (w.Transition.CannotLoadTimer != 0) {
    DrawText(w.Frame, 44, 164, EngineText(w, EngineTextId::CannotLoad), 0xFF0000);
  }
  DrawMinimap(w);
  DrawToast(w);
}

// One pixel per 32 map units, so a cell is 2 by 2 and the 32 by 32 grid fills the box inside its frame.
void DrawMinimap(WorldState& w) {
  if (w.Screen.MinimapVisible == 0) return;
  FillRect(w.Frame, 250, 10, 66, 66, 0x101010);
  DrawRectOutline(w.Frame, 250, 10, 66, 66, 0xFFD000);
  for (int32_t cy = 0; cy < kGridSize; ++cy) {
    for (int32_t cx = 0; cx < kGridSize; ++cx) {
      const int32_t kind = CellAt(w, cx, cy);
      if (kind != 0) FillRect(w.Frame, 251 + 2 * cx, 11 + 2 * cy, 2, 2, MinimapColour(kind));
    }
  }
  const int32_t mx = 251 + (w.Player.X >> 5);
  const int32_t my = 11 + (w.Player.Y >> 5);
  FillRect(w.Frame, mx, my, 2, 2, 0xFFFF00);
  const int32_t a = w.Player.Angle & kAngleMask;
  const int32_t dx = static_cast<int32_t>((static_cast<int64_t>(kCosTable[a]) * 6) >> 16);
  const int32_t dy = static_cast<int32_t>((static_cast<int64_t>(kSinTable[a]) * 6) >> 16);
  PutPixel(w.Frame, mx + dx, my + dy, 0xFF0000);
}

void DrawPauseMenu(WorldState& w) {
  if (w.Screen.Paused == 0) return;
  FillRect(w.Frame, 46, 52, 228, 144, 0x0B0B0B);  // drop shadow
  FillRect(w.Frame, 44, 50, 228, 144, 0x202020);
  DrawRectOutline(w.Frame, 44, 50, 228, 144, 0x3C3C3C);
  FillRect(w.Frame, 44, 50, 228, 2, 0x2DA5E0);
  FillRect(w.Frame, 45, 53, 226, 24, 0x292929);
  // The first item is always highlighted: choices are keys, there is no cursor to move.
  FillRect(w.Frame, 52, 84, 212, 18, 0x353535);
  DrawText(w.Frame, 112, 61, EngineText(w, EngineTextId::PauseTitle), 0xDEDEDE);
  FillRect(w.Frame, 52, 84, 2, 18, 0x2DA5E0);
  DrawText(w.Frame, 60, 89, EngineText(w, EngineTextId::ResumeItem), 0xFFFFFF);
  DrawText(w.Frame, 60, 109, EngineText(w, EngineTextId::WeaponsItem), 0xCDCDCD);
  DrawText(w.Frame, 60, 129, EngineText(w, EngineTextId::HudItem), 0xCDCDCD);
  DrawText(w.Frame, 60, 149, EngineText(w, EngineTextId::RestartItem), 0xCDCDCD);
  FillRect(w.Frame, 52, 166, 212, 1, 0x3C3C3C);
  DrawText(w.Frame, 60, 177, EngineText(w, EngineTextId::QuitItem), 0xD99898);
}

}  // namespace tavik
