// The SDL backend's keys: the engine's virtual-key codes polled through SDL's keyboard and mouse state.
#include "core/pad_keys.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace tavik {

namespace {

// Up to two physical keys stand for one virtual-key code (both Shifts, both Ctrls).
struct KeyPair {
  SDL_Scancode First;
  SDL_Scancode Second;
};

// Letters follow the keyboard layout, as the virtual-key codes do; a layout without the letter falls back to
// the key's place on a US keyboard.
SDL_Scancode LetterKey(int32_t virtualKey) {
  auto keycode = static_cast<SDL_Keycode>('a' + (virtualKey - 0x41));
  SDL_Scancode code = SDL_GetScancodeFromKey(keycode);
  if (code != SDL_SCANCODE_UNKNOWN) return code;
  return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 0x41));
}

KeyPair KeysFor(int32_t virtualKey) {
  constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;
  if (virtualKey >= 0x41 && virtualKey <= 0x5A) return {LetterKey(virtualKey), kNone};
  // The top-row digits are digits on every layout, whatever their keys type unshifted.
  if (virtualKey == 0x30) return {SDL_SCANCODE_0, kNone};
  if (virtualKey >= 0x31 && virtualKey <= 0x39) {
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - 0x31)), kNone};
  }
  if (virtualKey >= 0x70 && virtualKey <= 0x7B) {
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (virtualKey - 0x70)), kNone};
  }
  switch (virtualKey) {
    case 0x08:
      return {SDL_SCANCODE_BACKSPACE, kNone};
    case 0x09:
      return {SDL_SCANCODE_TAB, kNone};
    case 0x0D:
      return {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
    case 0x10:
      return {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
    case 0x11:
      return {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL};
    case 0x12:
      return {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT};
    case 0x1B:
      return {SDL_SCANCODE_ESCAPE, kNone};
    case 0x20:
      return {SDL_SCANCODE_SPACE, kNone};
    case 0x25:
      return {SDL_SCANCODE_LEFT, kNone};
    case 0x26:
      return {SDL_SCANCODE_UP, kNone};
    case 0x27:
      return {SDL_SCANCODE_RIGHT, kNone};
    case 0x28:
      return {SDL_SCANCODE_DOWN, kNone};
    case 0x6B:
      return {SDL_SCANCODE_KP_PLUS, kNone};
    case 0x6D:
      return {SDL_SCANCODE_KP_MINUS, kNone};
    case 0xBB:
      return {SDL_SCANCODE_EQUALS, kNone};
    case 0xBD:
      return {SDL_SCANCODE_MINUS, kNone};
    case 0xA0:
      return {SDL_SCANCODE_LSHIFT, kNone};
    case 0xA1:
      return {SDL_SCANCODE_RSHIFT, kNone};
    case 0xA2:
      return {SDL_SCANCODE_LCTRL, kNone};
    case 0xA3:
      return {SDL_SCANCODE_RCTRL, kNone};
    default:
      return {kNone, kNone};
  }
}

bool ScancodeDown(const Uint8* state, SDL_Scancode code) { return code != SDL_SCANCODE_UNKNOWN && state[code] != 0; }

// A left-button press seen as SDL queued it and not yet asked for: a click whose press and release both came in
// between two samples leaves the button's state as it found it.
bool gLeftPressed = false;

int NoteButtonEvent(void*, SDL_Event* event) {
  if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT) gLeftPressed = true;
  return 1;
}

}  // namespace

void sdl::WatchMouseButton() {
  SDL_DelEventWatch(NoteButtonEvent, nullptr);
  SDL_AddEventWatch(NoteButtonEvent, nullptr);
}

// The state is what SDL saw at the last pump (ForegroundWindow pumps before each sample).
bool KeyIsDown(int32_t virtualKey) {
  if (IsPadKey(virtualKey)) return sdl::PadKeyDown(virtualKey);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  if (virtualKey == kKeyMouseLeft) {
    const bool pressed = gLeftPressed;
    gLeftPressed = false;
    return pressed || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
  }
  KeyPair keys = KeysFor(virtualKey);
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  return ScancodeDown(state, keys.First) || ScancodeDown(state, keys.Second);
}

}  // namespace tavik
