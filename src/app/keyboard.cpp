// Keyboard sampling: level flags, latched edge flags and the foreground rules.
#include "app/keyboard.h"

#include "app/shell_input.h"
#include "sim/game_tick.h"

namespace tavik {

namespace {

void ClearScreenshotRequest(InputState& input) { input.ScreenshotPressed = 0; }

// One sample's view of the keys through the binding table. The left mouse button's level is the one the mouse
// handling worked out (a click that took the mouse is no press), asked once per sample.
struct BoundKeys {
  const KeyBindings& Table;
  bool Button;

  bool CodeDown(int32_t code) const {
    if (code <= 0) return false;
    if (code == kKeyMouseLeft) return Button;
    return KeyIsDown(code);
  }
  const int32_t* Codes(Action action) const { return Table.Codes[static_cast<int32_t>(action)]; }
  bool Down(Action action) const {
    bool down = false;
    for (int32_t slot = 0; slot < kBindingSlots; ++slot) down = CodeDown(Codes(action)[slot]) || down;
    return down;
  }
  bool Bound(Action action, int32_t code) const {
    for (int32_t slot = 0; slot < kBindingSlots; ++slot) {
      if (code != 0 && Codes(action)[slot] == code) return true;
    }
    return false;
  }
};

}  // namespace

bool ActionDown(const WorldState& w, Action action) {
  const bool button = w.Mouse.ButtonHeld != 0 && w.Mouse.SwallowClick == 0;
  return BoundKeys{w.Options.Bindings, button}.Down(action);
}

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

  // The left button fires whatever the table says; it is also a code that any action may name.
  const bool button = SampleMouseButton(w);
  const BoundKeys keys{w.Options.Bindings, button};
  input.Forward = keys.Down(Action::Forward) ? 1 : 0;
  input.Backward = keys.Down(Action::Backward) ? 1 : 0;
  input.StrafeLeft = keys.Down(Action::StrafeLeft) ? 1 : 0;
  input.StrafeRight = keys.Down(Action::StrafeRight) ? 1 : 0;
  input.TurnLeft = keys.Down(Action::TurnLeft) ? 1 : 0;
  input.TurnRight = keys.Down(Action::TurnRight) ? 1 : 0;
  input.Run = (keys.Down(Action::Run) != (w.Options.AlwaysRun != 0)) ? 1 : 0;

  SampleEdgeLevel(keys.Down(Action::Use), input.UseHeld, input.UsePressed);
  // Fire has two sources with a memory each: a key it shares with use (Space) presses both in one stroke and so
  // fires even while another fire key is held; every other fire key, the left button among them, is one source.
  bool fireDown = button;
  bool fireSharedDown = false;
  for (int32_t slot = 0; slot < kBindingSlots; ++slot) {
    const int32_t code = keys.Codes(Action::Fire)[slot];
    if (code == kKeyMouseLeft) continue;
    if (keys.Bound(Action::Use, code)) {
      fireSharedDown = keys.CodeDown(code) || fireSharedDown;
    } else {
      fireDown = keys.CodeDown(code) || fireDown;
    }
  }
  SampleEdgeLevel(fireDown, input.FireHeld, input.FirePressed);
  SampleEdgeLevel(fireSharedDown, input.FireSpaceHeld, input.FirePressed);
  SampleEdgeLevel(keys.Down(Action::Restart), input.RestartHeld, input.RestartPressed);
  SampleEdgeLevel(keys.Down(Action::Scene), input.SceneHeld, input.ScenePressed);
  SampleEdgeLevel(keys.Down(Action::SkipScene), input.SkipSceneHeld, input.SkipScenePressed);
  SampleEdgeLevel(keys.Down(Action::Minimap), input.MinimapHeld, input.MinimapPressed);
  SampleEdgeLevel(keys.Down(Action::Screenshot), input.ScreenshotHeld, input.ScreenshotPressed);
  SampleEdgeLevel(keys.Down(Action::DebugHud), input.HudHeld, input.HudPressed);
  SampleEdgeLevel(keys.Down(Action::Flashlight), input.FlashlightHeld, input.FlashlightPressed);
  SampleEdgeLevel(keys.Down(Action::Lighting), input.LightingHeld, input.LightingPressed);
  SampleEdgeLevel(keys.Down(Action::Pause), input.PauseHeld, input.PausePressed);
  constexpr Action kWeapons[3] = {Action::Weapon1, Action::Weapon2, Action::Weapon3};
  for (int32_t i = 0; i < 3; ++i) SampleEdgeLevel(keys.Down(kWeapons[i]), input.WeaponHeld[i], input.WeaponPressed[i]);
  // The pause menu's items are the digits, whatever the weapons are bound to.
  for (int32_t i = 0; i < 5; ++i) SampleEdge(kKeyDigit1 + i, 0, input.MenuHeld[i], input.MenuPressed[i]);

  SampleMouseMotion(w);

  // Keys already down when the window comes back only update their held memories.
  if (regained) {
    ClearInputEdges(w);
    ClearScreenshotRequest(input);
  }
}

}  // namespace tavik
