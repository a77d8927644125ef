// Keyboard sampling: level flags, latched edge flags and the foreground rules.
#include "app/keyboard.h"

#include "app/shell_input.h"
#include "sim/game_tick.h"

namespace tavik {

namespace {

// Letters are their capital ASCII codes; the digits 1..5 run from kKeyDigit1.
constexpr int32_t kKeyC = 'C';
constexpr int32_t kKeyD = 'D';
constexpr int32_t kKeyE = 'E';
constexpr int32_t kKeyF = 'F';
constexpr int32_t kKeyH = 'H';
constexpr int32_t kKeyL = 'L';
constexpr int32_t kKeyM = 'M';
constexpr int32_t kKeyR = 'R';
constexpr int32_t kKeyS = 'S';
constexpr int32_t kKeyW = 'W';

void ClearScreenshotRequest(InputState& input) { input.ScreenshotPressed = 0; }

}  // namespace

int32_t KeyDown(int32_t first, int32_t second) {
  bool down = KeyIsDown(first);
  if (second != 0) down = down || KeyIsDown(second);
  return down ? 1 : 0;
}

void SampleEdge(int32_t first, int32_t second, uint8_t& held, uint8_t& pressed) {
  SampleEdgeLevel(KeyDown(first, second) != 0, held, pressed);
}

void SampleEdgeLevel(bool down, uint8_t& held, uint8_t& pressed) {
  if (!down) {
    held = 0;
  } else if (held == 0) {
    pressed = 1;
    held = 1;
  }
}

void SampleInput(WorldState& w) {
  InputState& input = w.Input;
  if (ForegroundWindow() != w.Shell.Window) {
    // Key states keep coming while another window is in front; none of them is ours.
    if (input.Focused == 1) w.Clock.ResetRequested = 1;
    input.Focused = 0;
    ClearInputEdges(w);
    ClearScreenshotRequest(input);
    input.Forward = 0;
    input.Backward = 0;
    input.StrafeLeft = 0;
    input.StrafeRight = 0;
    input.TurnLeft = 0;
    input.TurnRight = 0;
    input.Run = 0;
    ReleaseMouse(w);
    return;
  }

  const bool regained = input.Focused == 0;
  if (regained) w.Clock.ResetRequested = 1;
  input.Focused = 1;

  input.Forward = static_cast<uint8_t>(KeyDown(kKeyW, kKeyUp));
  input.Backward = static_cast<uint8_t>(KeyDown(kKeyS, kKeyDown));
  input.StrafeLeft = static_cast<uint8_t>(KeyDown(kKeyA, 0));
  input.StrafeRight = static_cast<uint8_t>(KeyDown(kKeyD, 0));
  input.TurnLeft = static_cast<uint8_t>(KeyDown(kKeyLeft, 0));
  input.TurnRight = static_cast<uint8_t>(KeyDown(kKeyRight, 0));
  input.Run = static_cast<uint8_t>(KeyDown(kKeyShift, 0));

  SampleEdge(kKeyE, kKeySpace, input.UseHeld, input.UsePressed);
  // Ctrl and the left button are one source; the click that takes the mouse for turning is not part of it.
  const bool buttonFires = SampleMouseButton(w);
  SampleEdgeLevel(KeyIsDown(kKeyCtrl) || buttonFires, input.FireHeld, input.FirePressed);
  SampleEdge(kKeySpace, 0, input.FireSpaceHeld, input.FirePressed);
  SampleEdge(kKeyR, 0, input.RestartHeld, input.RestartPressed);
  SampleEdge(kKeyC, 0, input.SceneHeld, input.ScenePressed);
  SampleEdge(kKeyTab, 0, input.SkipSceneHeld, input.SkipScenePressed);
  SampleEdge(kKeyM, 0, input.MinimapHeld, input.MinimapPressed);
  SampleEdge(kKeyF12, 0, input.ScreenshotHeld, input.ScreenshotPressed);
  SampleEdge(kKeyF1, kKeyH, input.HudHeld, input.HudPressed);
  SampleEdge(kKeyF, 0, input.FlashlightHeld, input.FlashlightPressed);
  SampleEdge(kKeyL, 0, input.LightingHeld, input.LightingPressed);
  SampleEdge(kKeyEscape, 0, input.PauseHeld, input.PausePressed);
  for (int32_t i = 0; i < 3; ++i) SampleEdge(kKeyDigit1 + i, 0, input.WeaponHeld[i], input.WeaponPressed[i]);
  for (int32_t i = 0; i < 5; ++i) SampleEdge(kKeyDigit1 + i, 0, input.MenuHeld[i], input.MenuPressed[i]);

  SampleMouseMotion(w);

  // Keys already down when the window comes back only update their held memories.
  if (regained) {
    ClearInputEdges(w);
    ClearScreenshotRequest(input);
  }
}

}  // namespace tavik
