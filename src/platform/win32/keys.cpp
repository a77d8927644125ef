// Win32 keys: the engine's key names are virtual-key codes already, polled with GetAsyncKeyState.
#include <windows.h>

#include "core/pad_keys.h"
#include "platform/platform.h"
#include "platform/win32/mouse_button.h"
#include "platform/win32/win32_pad.h"

namespace tavik {

namespace {

bool gLeftPressed = false;

}  // namespace

void NoteLeftButtonPress() { gLeftPressed = true; }

bool TakeLeftButtonPress() {
  const bool pressed = gLeftPressed;
  gLeftPressed = false;
  return pressed;
}

// Only the top bit, "down now", counts; the low bit (pressed since the last call) would report presses twice.
bool KeyIsDown(int32_t virtualKey) {
  if (IsPadKey(virtualKey)) return win32::PadKeyDown(virtualKey);
  if (virtualKey <= 0 || virtualKey > 0xFE) return false;
  if (virtualKey == VK_LBUTTON && TakeLeftButtonPress()) return true;
  return (static_cast<uint16_t>(GetAsyncKeyState(virtualKey)) & 0x8000u) != 0;
}

}  // namespace tavik
