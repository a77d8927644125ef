// The options screen: its rows, its keys and the settings they change.
#include "app/options_screen.h"

#include "app/keyboard.h"
#include "app/project_file.h"
#include "app/saved_game.h"
#include "app/shell_input.h"
#include "app/sound_effects.h"
#include "hud/texts.h"

namespace tavik {

namespace {

constexpr int32_t kKeyBackspace = 0x08;
constexpr int32_t kKeyDelete = 0x2E;

struct Presses {
  bool Up, Down, Left, Right, Enter, Back, Clear, Close;
};

// Presses since the last pass, for every input; the levels are kept for the next pass.
bool Pressed(const OptionsScreenState& menu, const uint8_t (&now)[kKeyCodeCount], int32_t code) {
  return now[code] != 0 && menu.Down[code] == 0;
}

void SampleAll(uint8_t (&now)[kKeyCodeCount]) {
  for (int32_t code = 0; code < kKeyCodeCount; ++code) now[code] = code != 0 && KeyIsDown(code) ? 1 : 0;
}

void Clamp(int32_t& value, int32_t low, int32_t high) {
  if (value < low) value = low;
  if (value > high) value = high;
}

void ShowRow(OptionsScreenState& menu) {
  Clamp(menu.Row, 0, kOptionRowCount - 1);
  if (menu.Row < menu.Top) menu.Top = menu.Row;
  if (menu.Row >= menu.Top + kOptionRowsShown) menu.Top = menu.Row - kOptionRowsShown + 1;
}

void Change(WorldState& w, OptionRow row, int32_t step) {
  PlayerOptions& o = w.Options;
  OptionsScreenState& menu = w.Menu;
  switch (row) {
    case OptionRow::MouseSpeed:
      o.MouseSpeed += step;
      Clamp(o.MouseSpeed, kMouseSpeedMin, kMouseSpeedMax);
      return;
    case OptionRow::MouseInvert:
      o.MouseInvert ^= 1;
      return;
    case OptionRow::AlwaysRun:
      o.AlwaysRun ^= 1;
      return;
    case OptionRow::SoundVolume:
      o.Volume += step * kVolumeStep;
      Clamp(o.Volume, 0, kVolumeMax);
      SetSoundVolume(o.Volume);
      return;
    case OptionRow::MusicVolume:
      o.MusicVolume += step * kVolumeStep;
      Clamp(o.MusicVolume, 0, kVolumeMax);
      ApplyMusicVolume(w);
      return;
    case OptionRow::Language:
      w.Texts.English ^= 1;
      return;
    case OptionRow::FullScreen:
      SwitchFullScreen(w);
      return;
    case OptionRow::SaveSlot:
    case OptionRow::LoadSlot:
      menu.Slot += step;
      Clamp(menu.Slot, 1, kSaveSlots);
      return;
    default:
      return;
  }
}

// Backspace, Delete or the pad's X on a binding slot: a slot with an input empties, an empty one takes its default
// input back, so that Esc (which gives up a binding, and so cannot be bound) returns to the pause action, and any
// other default is one press away.
void ClearOrRestore(WorldState& w) {
  const OptionsScreenState& menu = w.Menu;
  const int32_t action = menu.Row - static_cast<int32_t>(OptionRow::FirstBinding);
  int32_t& slot = w.Options.Bindings.Codes[action][menu.Column];
  slot = slot != 0 ? 0 : kDefaultBindings.Codes[action][menu.Column];
}

void Activate(WorldState& w, OptionRow row) {
  OptionsScreenState& menu = w.Menu;
  SaveReport report;
  if (row == OptionRow::SaveSlot) {
    const bool saved = SaveGame(w, SaveSlotPath(menu.Slot), &report);
    NoteSaveOutcome(w, true, saved, report);
  } else if (row == OptionRow::LoadSlot) {
    const bool loaded = LoadGame(w, SaveSlotPath(menu.Slot), &report);
    NoteSaveOutcome(w, false, loaded, report);
    // A loaded game is played at once: the screen closes on it.
    if (loaded) CloseOptionsScreen(w);
  } else if (row >= OptionRow::FirstBinding && row < OptionRow::Done) {
    menu.Waiting = 1;
  } else if (row == OptionRow::Done) {
    CloseOptionsScreen(w);
  } else {
    Change(w, row, 1);
  }
}

}  // namespace

bool OptionsScreenOpen(WorldState& w) {
  OptionsScreenState& menu = w.Menu;
  if (menu.Open != 0) return true;
  ShellKeys& keys = w.Keys;
  if (w.Input.Focused == 0) {
    keys.OptionsHeld = 0;
    return false;
  }
  const bool down = KeyIsDown(kKeyOptions) || KeyIsDown(kPadBack);
  const bool pressed = down && keys.OptionsHeld == 0;
  keys.OptionsHeld = down ? 1 : 0;
  if (!pressed) return false;
  menu.Open = 1;
  menu.Waiting = 0;
  ReleaseMouse(w);
  // What is held now opens the screen; only what is pressed after it acts there.
  SampleAll(menu.Down);
  return true;
}

void StepOptionsScreen(WorldState& w) {
  OptionsScreenState& menu = w.Menu;
  if (ForegroundWindow() != w.Shell.Window) {
    // Another window in front: the screen waits, and nothing held meanwhile counts as a press after.
    SampleAll(menu.Down);
    for (uint8_t& down : menu.Down) down = 1;
    return;
  }
  uint8_t now[kKeyCodeCount];
  SampleAll(now);
  const auto row = static_cast<OptionRow>(menu.Row);
  if (menu.Waiting != 0) {
    // The first input pressed is the binding; Esc gives up, Backspace and Delete clear the slot.
    int32_t taken = 0;
    for (int32_t code = 1; code < kKeyCodeCount && taken == 0; ++code) {
      if (Pressed(menu, now, code)) taken = code;
    }
    if (taken != 0) {
      menu.Waiting = 0;
      int32_t& slot = w.Options.Bindings.Codes[menu.Row - static_cast<int32_t>(OptionRow::FirstBinding)][menu.Column];
      if (taken == kKeyBackspace || taken == kKeyDelete) {
        ClearOrRestore(w);
      } else if (taken != kKeyEscape) {
        slot = taken;
      }
    }
    for (int32_t code = 0; code < kKeyCodeCount; ++code) menu.Down[code] = now[code];
    return;
  }
  const Presses p{
      Pressed(menu, now, kKeyUp) || Pressed(menu, now, kPadUp) || Pressed(menu, now, kPadLeftStickUp),
      Pressed(menu, now, kKeyDown) || Pressed(menu, now, kPadDown) || Pressed(menu, now, kPadLeftStickDown),
      Pressed(menu, now, kKeyLeft) || Pressed(menu, now, kPadLeft) || Pressed(menu, now, kPadLeftStickLeft),
      Pressed(menu, now, kKeyRight) || Pressed(menu, now, kPadRight) || Pressed(menu, now, kPadLeftStickRight),
      Pressed(menu, now, kKeyReturn) || Pressed(menu, now, kKeySpace) || Pressed(menu, now, kPadA),
      Pressed(menu, now, kKeyEscape) || Pressed(menu, now, kPadB),
      Pressed(menu, now, kKeyBackspace) || Pressed(menu, now, kKeyDelete) || Pressed(menu, now, kPadX),
      Pressed(menu, now, kKeyOptions) || Pressed(menu, now, kPadBack),
  };
  for (int32_t code = 0; code < kKeyCodeCount; ++code) menu.Down[code] = now[code];
  if (p.Back || p.Close) {
    CloseOptionsScreen(w);
    return;
  }
  if (p.Up) --menu.Row;
  if (p.Down) ++menu.Row;
  if (p.Up || p.Down) {
    if (menu.Row < 0) menu.Row = kOptionRowCount - 1;
    if (menu.Row >= kOptionRowCount) menu.Row = 0;
    ShowRow(menu);
    return;
  }
  const bool binding = row >= OptionRow::FirstBinding && row < OptionRow::Done;
  if (binding) {
    if (p.Left) menu.Column = menu.Column > 0 ? menu.Column - 1 : 0;
    if (p.Right) menu.Column = menu.Column < kBindingSlots - 1 ? menu.Column + 1 : kBindingSlots - 1;
    if (p.Clear) ClearOrRestore(w);
  } else {
    if (p.Left) Change(w, row, -1);
    if (p.Right) Change(w, row, 1);
  }
  if (p.Enter) Activate(w, row);
}

void CloseOptionsScreen(WorldState& w) {
  OptionsScreenState& menu = w.Menu;
  menu.Open = 0;
  menu.Waiting = 0;
  char reason[192];
  if (!WriteProjectFile(w, reason)) {
    char line[256];
    int32_t n = 0;
    for (const char* c = "tavik: "; *c != 0; ++c) line[n++] = *c;
    for (int32_t i = 0; reason[i] != 0 && n < 255; ++i) line[n++] = reason[i];
    line[n] = 0;
    WriteDiagnosticLine(line);
    // Standard error is nowhere a player looks (the Windows program has no console): the shell's note says it
    // over the game for its two seconds, so no one leaves the screen believing the settings were kept.
    PostShellNote(w, EngineText(w.Texts, EngineTextId::SettingsNotSaved), nullptr);
  }
  // The keys that closed the screen are held now: as after coming back to the window, they only start their
  // held memories, and the time the screen was open is not played.
  w.Input.Focused = 0;
  SampleInput(w);
  // So do F6, F9, F11 and the volume keys, which do nothing on the screen: one held through it acts when pressed
  // again, not once on its own as the game comes back.
  if (w.Input.Focused != 0) HoldShellKeys(w);
  // The key that opened and closed the screen must be let go before it opens it again.
  w.Keys.OptionsHeld = 1;
}

}  // namespace tavik
