// The web backend's keys: keydown and keyup on the canvas kept as a polled key state under the engine's
// virtual-key codes, the left mouse button, and the canvas's focus, which stands for the window being in front.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "core/pad_keys.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"

namespace tavik {

namespace {

// A key that is down: its physical key (KeyboardEvent.code) and the virtual-key code it went down as, so that its
// release clears that code even when Shift or the layout changed in between.
struct HeldKey {
  char Code[EM_HTML5_SHORT_STRING_LEN_BYTES];
  int32_t VirtualKey;
};
constexpr int32_t kMaxHeldKeys = 32;
HeldKey gHeld[kMaxHeldKeys];
int32_t gHeldCount = 0;
bool gMouseLeftDown = false;
// A press not yet asked for: a click that went down and up between two frames still counts once.
bool gMouseLeftPressed = false;
bool gFocused = false;
// The pointer locked to the canvas for turning, and its motion since the engine last took it.
bool gMouseHeld = false;
int64_t gMouseMotion = 0;

struct NamedKey {
  const char* Code;
  int32_t VirtualKey;
};

// The keys that are the same on every layout, by their physical code. Shift and Ctrl keep their side (0xA0 to
// 0xA3) and answer for 0x10 and 0x11 too.
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", 0x08},  {"Tab", 0x09},         {"Enter", 0x0D},          {"NumpadEnter", 0x0D}, {"ShiftLeft", 0xA0},
    {"ShiftRight", 0xA1}, {"ControlLeft", 0xA2}, {"ControlRight", 0xA3},   {"AltLeft", 0x12},     {"AltRight", 0x12},
    {"Escape", 0x1B},     {"Space", 0x20},       {"ArrowLeft", 0x25},      {"ArrowUp", 0x26},     {"ArrowRight", 0x27},
    {"ArrowDown", 0x28},  {"NumpadAdd", 0x6B},   {"NumpadSubtract", 0x6D}, {"Equal", 0xBB},       {"Minus", 0xBD},
};

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Letters follow the keyboard layout, as virtual-key codes do: the letter the key types, else the letter the
// browser gives it as a virtual-key code (its Latin letter on a Cyrillic layout, as on Windows), else its place on
// a US keyboard. The top-row digits are digits on every layout, whatever they type unshifted.
int32_t VirtualKeyOf(const EmscriptenKeyboardEvent& event) {
  const char* code = event.code;
  if (StartsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0) {
    char typed = event.key[0];
    if (event.key[1] == 0 && typed >= 'a' && typed <= 'z') return typed - 'a' + 0x41;
    if (event.key[1] == 0 && typed >= 'A' && typed <= 'Z') return typed;
    if (event.keyCode >= 0x41 && event.keyCode <= 0x5A) return static_cast<int32_t>(event.keyCode);
    return code[3];
  }
  if (StartsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9' && code[6] == 0) return code[5];
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    int32_t number = code[1] - '0';
    if (code[2] >= '0' && code[2] <= '9' && code[3] == 0)
      number = number * 10 + (code[2] - '0');
    else if (code[2] != 0)
      return 0;
    if (number >= 1 && number <= 12) return 0x70 + number - 1;
    return 0;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (std::strcmp(code, named.Code) == 0) return named.VirtualKey;
  }
  return 0;
}

// While the canvas has the focus the game's keys are the game's alone: the browser neither scrolls on the arrows
// and Space, nor moves the focus on Tab, nor opens help on F1, its own full screen on F11 (the game's F11 asks for
// it) or its tools on F12, nor zooms on - and +, nor acts on Ctrl with a letter (Ctrl fires). F5 would reload the
// page and end the game, so it is kept from the browser too, and so are F2 (the options), F6 (the quick save, which
// would move the focus to the address bar) and F9 (the quick load); Alt and the other function keys keep theirs.
bool IsGameKey(int32_t virtualKey) {
  if (virtualKey == 0 || virtualKey == 0x12) return false;
  if (virtualKey >= 0x70 && virtualKey <= 0x7B) {
    return virtualKey == 0x70 || virtualKey == 0x71 || virtualKey == 0x74 || virtualKey == 0x75 || virtualKey == 0x78 ||
           virtualKey == 0x7A || virtualKey == 0x7B;
  }
  return true;
}

int32_t HeldIndexOf(const char* code) {
  for (int32_t i = 0; i < gHeldCount; ++i) {
    if (std::strcmp(gHeld[i].Code, code) == 0) return i;
  }
  return -1;
}

void ReleaseHeld(int32_t index) { gHeld[index] = gHeld[--gHeldCount]; }

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  // Browsers let sound start only after the player's first gesture.
  EM_ASM({
    if (Module.tavikSound) Module.tavikSound.unlock();
  });
  int32_t virtualKey = VirtualKeyOf(*event);
  if (virtualKey == 0) return EM_FALSE;
  if (HeldIndexOf(event->code) < 0 && gHeldCount < kMaxHeldKeys) {
    HeldKey& held = gHeld[gHeldCount++];
    std::strncpy(held.Code, event->code, sizeof(held.Code) - 1);
    held.Code[sizeof(held.Code) - 1] = 0;
    held.VirtualKey = virtualKey;
  }
  return IsGameKey(virtualKey) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
  int32_t index = HeldIndexOf(event->code);
  int32_t virtualKey = index >= 0 ? gHeld[index].VirtualKey : VirtualKeyOf(*event);
  if (index >= 0) ReleaseHeld(index);
  return IsGameKey(virtualKey) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void*) {
  EM_ASM({
    if (Module.tavikSound) Module.tavikSound.unlock();
  });
  if (event->button == 0) {
    gMouseLeftDown = true;
    gMouseLeftPressed = true;
  }
  // The browser's own handling gives the canvas the focus, as a click brings a window to the front.
  return EM_FALSE;
}

// Motion counts only while the pointer is locked to the canvas, as a held mouse does in a window.
EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*) {
  if (gMouseHeld) gMouseMotion += event->movementX;
  return EM_FALSE;
}

EM_BOOL OnPointerLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
  gMouseHeld = event->isActive != 0;
  if (!gMouseHeld) gMouseMotion = 0;
  return EM_FALSE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void*) {
  if (event->button == 0) gMouseLeftDown = false;
  return EM_FALSE;
}

// Without the focus the page sees no releases, so every key counts as released; the engine clears its own
// presses on the change of focus.
EM_BOOL OnFocusChange(int eventType, const EmscriptenFocusEvent*, void*) {
  gFocused = eventType == EMSCRIPTEN_EVENT_FOCUS;
  gHeldCount = 0;
  gMouseLeftDown = false;
  return EM_FALSE;
}

bool Held(int32_t virtualKey) {
  for (int32_t i = 0; i < gHeldCount; ++i) {
    if (gHeld[i].VirtualKey == virtualKey) return true;
  }
  return false;
}

}  // namespace

namespace web {

bool ListenForInput() {
  emscripten_set_keydown_callback(kCanvasTarget, nullptr, EM_TRUE, OnKeyDown);
  emscripten_set_keyup_callback(kCanvasTarget, nullptr, EM_TRUE, OnKeyUp);
  emscripten_set_mousedown_callback(kCanvasTarget, nullptr, EM_TRUE, OnMouseDown);
  // A button let go outside the canvas is still let go.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouseUp);
  emscripten_set_mousemove_callback(kCanvasTarget, nullptr, EM_TRUE, OnMouseMove);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnPointerLockChange);
  emscripten_set_focus_callback(kCanvasTarget, nullptr, EM_TRUE, OnFocusChange);
  emscripten_set_blur_callback(kCanvasTarget, nullptr, EM_TRUE, OnFocusChange);
  // Inside EM_ASM the code is C++ tokens to clang-format, which would split a ===; == is the same for two elements.
  gFocused = EM_ASM_INT({ return Module.canvas && document.activeElement == Module.canvas ? 1 : 0; });
  return gFocused;
}

bool CanvasHasFocus() { return gFocused; }

void StopListening() {
  if (gMouseHeld) emscripten_exit_pointerlock();
  gMouseHeld = false;
  emscripten_html5_remove_all_event_listeners();
  gFocused = false;
  gHeldCount = 0;
  gMouseLeftDown = false;
}

}  // namespace web

// The browser locks the pointer only within a moment of the player's click or key, which the engine's call
// follows in the same animation frame; the lock itself arrives a little later (OnPointerLockChange).
bool HoldMouse(PlatformHandle window, bool hold) {
  if (window != web::kCanvasWindow) return false;
  if (!hold) {
    if (gMouseHeld) emscripten_exit_pointerlock();
    gMouseHeld = false;
    gMouseMotion = 0;
    return true;
  }
  return emscripten_request_pointerlock(web::kCanvasTarget, EM_FALSE) == EMSCRIPTEN_RESULT_SUCCESS;
}

int32_t TakeMouseMotion() {
  int64_t motion = gMouseHeld ? gMouseMotion : 0;
  gMouseMotion = 0;
  if (motion > 1000000) motion = 1000000;
  if (motion < -1000000) motion = -1000000;
  return static_cast<int32_t>(motion);
}

namespace {

// Every pad's state as a mask by pad key, read from the page at most once a millisecond.
bool PadKeyDown(int32_t key) {
  static double lastPoll = -1;
  static uint32_t mask = 0;
  const double now = emscripten_get_now();
  if (lastPoll < 0 || now - lastPoll >= 1) {
    lastPoll = now;
    mask =
        static_cast<uint32_t>(EM_ASM_INT({ return Module.tavikPad ? Module.tavikPad.poll($0 / 32767, $1 / 32767) : 0; },
                                         kPadStickDeadZone, kPadTriggerThreshold));
  }
  return (mask >> (key - kFirstPadKey) & 1u) != 0;
}

}  // namespace

bool KeyIsDown(int32_t virtualKey) {
  if (IsPadKey(virtualKey)) return PadKeyDown(virtualKey);
  if (virtualKey == kKeyMouseLeft) {
    const bool pressed = gMouseLeftPressed;
    gMouseLeftPressed = false;
    return pressed || gMouseLeftDown;
  }
  if (virtualKey == kKeyShift) return Held(0xA0) || Held(0xA1);
  if (virtualKey == kKeyCtrl) return Held(0xA2) || Held(0xA3);
  return Held(virtualKey);
}

}  // namespace tavik
