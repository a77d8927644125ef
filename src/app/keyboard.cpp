// Keyboard sampling: level flags, latched edge flags and the foreground rules.
#include "app/keyboard.h"

#include "app/shell_input.h"
#include "core/pad_keys.h"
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

// The gamepad's default share of the actions, beside their keys: the left stick and the d-pad walk, the right
// stick and the d-pad's sides turn, the right trigger fires, A uses (and restarts after death, and skips a
// scene), X, Y and B take the knife, pistol and shotgun, the left trigger or a pressed-in left stick runs, Start
// pauses, Back shows the minimap, the left shoulder switches the flashlight.
struct PadDefaults {
  int32_t Forward[2] = {kPadLeftStickUp, kPadUp};
  int32_t Backward[2] = {kPadLeftStickDown, kPadDown};
  int32_t StrafeLeft[2] = {kPadLeftStickLeft, 0};
  int32_t StrafeRight[2] = {kPadLeftStickRight, 0};
  int32_t TurnLeft[2] = {kPadRightStickLeft, kPadLeft};
  int32_t TurnRight[2] = {kPadRightStickRight, kPadRight};
  int32_t Run[2] = {kPadLeftTrigger, kPadLeftStick};
  int32_t Use = kPadA;
  int32_t Fire = kPadRightTrigger;
  int32_t Weapons[3] = {kPadX, kPadY, kPadB};
  int32_t Pause = kPadStart;
  int32_t Minimap = kPadBack;
  int32_t Flashlight = kPadLeftShoulder;
};
constexpr PadDefaults kPad;

bool PadDown(const int32_t (&codes)[2]) { return KeyDown(codes[0], codes[1]) != 0; }

uint8_t EitherDown(int32_t first, int32_t second, const int32_t (&pad)[2]) {
  return static_cast<uint8_t>(KeyDown(first, second) != 0 || PadDown(pad) ? 1 : 0);
}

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

  input.Forward = EitherDown(kKeyW, kKeyUp, kPad.Forward);
  input.Backward = EitherDown(kKeyS, kKeyDown, kPad.Backward);
  input.StrafeLeft = EitherDown(kKeyA, 0, kPad.StrafeLeft);
  input.StrafeRight = EitherDown(kKeyD, 0, kPad.StrafeRight);
  input.TurnLeft = EitherDown(kKeyLeft, 0, kPad.TurnLeft);
  input.TurnRight = EitherDown(kKeyRight, 0, kPad.TurnRight);
  input.Run = EitherDown(kKeyShift, 0, kPad.Run);

  // A pad button shares the held memory of its action's keys: one press between them is one press.
  SampleEdgeLevel(KeyDown(kKeyE, kKeySpace) != 0 || KeyIsDown(kPad.Use), input.UseHeld, input.UsePressed);
  // Ctrl and the left button are one source; the click that takes the mouse for turning is not part of it.
  const bool buttonFires = SampleMouseButton(w);
  SampleEdgeLevel(KeyIsDown(kKeyCtrl) || buttonFires || KeyIsDown(kPad.Fire), input.FireHeld, input.FirePressed);
  SampleEdge(kKeySpace, 0, input.FireSpaceHeld, input.FirePressed);
  SampleEdge(kKeyR, kPad.Use, input.RestartHeld, input.RestartPressed);
  SampleEdge(kKeyC, 0, input.SceneHeld, input.ScenePressed);
  SampleEdge(kKeyTab, kPad.Use, input.SkipSceneHeld, input.SkipScenePressed);
  SampleEdge(kKeyM, kPad.Minimap, input.MinimapHeld, input.MinimapPressed);
  SampleEdge(kKeyF12, 0, input.ScreenshotHeld, input.ScreenshotPressed);
  SampleEdge(kKeyF1, kKeyH, input.HudHeld, input.HudPressed);
  SampleEdge(kKeyF, kPad.Flashlight, input.FlashlightHeld, input.FlashlightPressed);
  SampleEdge(kKeyL, 0, input.LightingHeld, input.LightingPressed);
  SampleEdge(kKeyEscape, kPad.Pause, input.PauseHeld, input.PausePressed);
  for (int32_t i = 0; i < 3; ++i) {
    SampleEdge(kKeyDigit1 + i, kPad.Weapons[i], input.WeaponHeld[i], input.WeaponPressed[i]);
  }
  for (int32_t i = 0; i < 5; ++i) SampleEdge(kKeyDigit1 + i, 0, input.MenuHeld[i], input.MenuPressed[i]);

  SampleMouseMotion(w);

  // Keys already down when the window comes back only update their held memories.
  if (regained) {
    ClearInputEdges(w);
    ClearScreenshotRequest(input);
  }
}

}  // namespace tavik
