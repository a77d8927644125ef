// The shell's own input: the held mouse, full screen, the volume keys and the lighting-mode note.
#include "app/shell_input.h"

#include "app/keyboard.h"
#include "hud/texts.h"
#include "sim/toast.h"

namespace tavik {

namespace {

constexpr int32_t kVolumeToastTicks = 60;
constexpr uint32_t kVolumeToastColour = 0x2DA5E0;
// More than a whole turn between two ticks is no motion a hand makes; the bound keeps the sum in range.
constexpr int32_t kMaxMouseTurn = kAngleCount;

void EdgeOf(bool down, uint8_t& held, bool& pressed) {
  pressed = down && held == 0;
  held = down ? 1 : 0;
}

struct ShellKeysDown {
  bool FullScreen, VolumeDown, VolumeUp;
};

ShellKeysDown ShellKeysNow() {
  const bool altEnter = KeyIsDown(kKeyAlt) && KeyIsDown(kKeyReturn);
  return {KeyIsDown(kKeyF11) || altEnter, KeyIsDown(kKeyMinus) || KeyIsDown(kKeyPadMinus),
          KeyIsDown(kKeyPlus) || KeyIsDown(kKeyPadPlus)};
}

// "ГРОМКОСТЬ: 70" or "VOLUME: 70".
void VolumeText(const WorldState& w, int32_t volume, char (&text)[kToastTextSize]) {
  const char* label = EngineText(w.Texts, EngineTextId::VolumeLabel);
  int32_t n = 0;
  while (label[n] != 0 && n < kToastTextSize - 4) {
    text[n] = label[n];
    ++n;
  }
  if (volume >= 100) text[n++] = static_cast<char>('0' + volume / 100);
  if (volume >= 10) text[n++] = static_cast<char>('0' + volume / 10 % 10);
  text[n++] = static_cast<char>('0' + volume % 10);
  text[n] = 0;
}

}  // namespace

bool SampleMouseButton(WorldState& w) {
  MouseState& mouse = w.Mouse;
  const bool down = KeyIsDown(kKeyMouseLeft);
  const bool clicked = down && mouse.ButtonHeld == 0;
  mouse.ButtonHeld = down ? 1 : 0;
  if (clicked && mouse.Captured == 0 && w.Options.MouseTurning != 0 && w.Screen.Paused == 0 &&
      HoldMouse(w.Shell.Window, true)) {
    mouse.Captured = 1;
    mouse.SwallowClick = 1;
    mouse.Remainder = 0;
  }
  // The click that took the mouse stays no shot until the button is let go.
  if (!down) mouse.SwallowClick = 0;
  return down && mouse.SwallowClick == 0;
}

void SampleMouseMotion(WorldState& w) {
  MouseState& mouse = w.Mouse;
  if (mouse.Captured == 0) return;
  // Esc opens the pause menu in the coming tick; the pointer is the player's again from this sample on.
  if (w.Screen.Paused != 0 || w.Input.PausePressed != 0) {
    HoldMouse(w.Shell.Window, false);
    mouse.Captured = 0;
    mouse.Remainder = 0;
    return;
  }
  const int64_t motion = TakeMouseMotion();
  const int64_t fine = (w.Options.MouseInvert != 0 ? -motion : motion) * w.Options.MouseSpeed + mouse.Remainder;
  // Steps and remainder truncate toward zero, so that a hand moving left and back right ends where it began.
  int64_t turn = w.Input.MouseTurn + fine / kMouseTurnFraction;
  mouse.Remainder = static_cast<int32_t>(fine % kMouseTurnFraction);
  if (turn > kMaxMouseTurn) turn = kMaxMouseTurn;
  if (turn < -kMaxMouseTurn) turn = -kMaxMouseTurn;
  w.Input.MouseTurn = static_cast<int32_t>(turn);
}

void ReleaseMouse(WorldState& w) {
  MouseState& mouse = w.Mouse;
  if (mouse.Captured != 0) HoldMouse(w.Shell.Window, false);
  mouse = MouseState{};
}

void SwitchFullScreen(WorldState& w) {
  ToggleFullScreen(w.Shell.Window);
  w.Options.FullScreen ^= 1;
}

void ChangeVolume(WorldState& w, int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > kVolumeMax) volume = kVolumeMax;
  w.Options.Volume = volume;
  SetSoundVolume(volume);
  char text[kToastTextSize];
  VolumeText(w, volume, text);
  ShowToast(w, text, kVolumeToastTicks, kVolumeToastColour);
}

void HoldShellKeys(WorldState& w) {
  ShellKeys& keys = w.Keys;
  const ShellKeysDown now = ShellKeysNow();
  keys.FullScreenHeld = now.FullScreen ? 1 : 0;
  keys.VolumeDownHeld = now.VolumeDown ? 1 : 0;
  keys.VolumeUpHeld = now.VolumeUp ? 1 : 0;
  keys.QuickSaveHeld = ActionDown(w, Action::QuickSave) ? 1 : 0;
  keys.QuickLoadHeld = ActionDown(w, Action::QuickLoad) ? 1 : 0;
}

void SampleShellKeys(WorldState& w) {
  ShellKeys& keys = w.Keys;
  if (w.Input.Focused == 0) {
    keys = ShellKeys{};
    return;
  }
  bool fullScreen = false;
  bool down = false;
  bool up = false;
  const ShellKeysDown now = ShellKeysNow();
  EdgeOf(now.FullScreen, keys.FullScreenHeld, fullScreen);
  EdgeOf(now.VolumeDown, keys.VolumeDownHeld, down);
  EdgeOf(now.VolumeUp, keys.VolumeUpHeld, up);
  if (fullScreen) SwitchFullScreen(w);
  if (down != up) ChangeVolume(w, w.Options.Volume + (up ? kVolumeStep : -kVolumeStep));
}

LightingWatch WatchLighting(const WorldState& w) { return {w.Lighting.Settings.Mode, w.Input.LightingPressed != 0}; }

void NoteLightingChange(WorldState& w, const LightingWatch& before) {
  if (before.Pressed && w.Lighting.Settings.Mode != before.Mode) {
    w.Note.Visible = 1;
    w.Note.Since = MillisecondClock();
  } else if (w.Note.Visible != 0 && MillisecondClock() - w.Note.Since >= kLightingNoteMilliseconds) {
    w.Note.Visible = 0;
  }
}

}  // namespace tavik
