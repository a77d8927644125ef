// The names of the engine's keys, the mouse button and the pad's inputs, as the project file and the options
// screen write them.
#include "hud/key_names.h"

namespace tavik {

namespace {

struct NamedCode {
  int32_t Code;
  const char* Name;
};

// The pad's names are short enough for the options screen's columns once "PAD-" is left off.
constexpr NamedCode kNames[] = {
    {0x01, "MOUSE1"},
    {0x08, "BACKSPC"},
    {0x09, "TAB"},
    {0x0D, "ENTER"},
    {0x10, "SHIFT"},
    {0x11, "CTRL"},
    {0x12, "ALT"},
    {0x1B, "ESC"},
    {0x20, "SPACE"},
    {0x25, "LEFT"},
    {0x26, "UP"},
    {0x27, "RIGHT"},
    {0x28, "DOWN"},
    {0x2E, "DEL"},
    {0x6B, "KP+"},
    {0x6D, "KP-"},
    {0xBB, "EQUALS"},
    {0xBD, "MINUS"},
    {kPadA, "PAD-A"},
    {kPadB, "PAD-B"},
    {kPadX, "PAD-X"},
    {kPadY, "PAD-Y"},
    {kPadLeftShoulder, "PAD-LB"},
    {kPadRightShoulder, "PAD-RB"},
    {kPadBack, "PAD-BACK"},
    {kPadStart, "PAD-START"},
    {kPadLeftStick, "PAD-L3"},
    {kPadRightStick, "PAD-R3"},
    {kPadUp, "PAD-DUP"},
    {kPadDown, "PAD-DDOWN"},
    {kPadLeft, "PAD-DLEFT"},
    {kPadRight, "PAD-DRIGHT"},
    {kPadLeftTrigger, "PAD-LT"},
    {kPadRightTrigger, "PAD-RT"},
    {kPadLeftStickUp, "PAD-LS-UP"},
    {kPadLeftStickDown, "PAD-LS-DN"},
    {kPadLeftStickLeft, "PAD-LS-LT"},
    {kPadLeftStickRight, "PAD-LS-RT"},
    {kPadRightStickUp, "PAD-RS-UP"},
    {kPadRightStickDown, "PAD-RS-DN"},
    {kPadRightStickLeft, "PAD-RS-LT"},
    {kPadRightStickRight, "PAD-RS-RT"},
};

constexpr const char* kActionWords[kActionCount] = {
    "Forward", "Backward",  "StrafeLeft", "StrafeRight", "TurnLeft",   "TurnRight", "Run",       "Use",
    "Fire",    "Weapon1",   "Weapon2",    "Weapon3",     "Flashlight", "Lighting",  "Minimap",   "DebugHud",
    "Scene",   "SkipScene", "Restart",    "Pause",       "Screenshot", "QuickSave", "QuickLoad",
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void KeyName(int32_t code, char (&name)[16]) {
  name[0] = 0;
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
    name[0] = static_cast<char>(code);
    name[1] = 0;
    return;
  }
  if (code >= 0x70 && code <= 0x7B) {
    const int32_t n = code - 0x70 + 1;
    int32_t i = 0;
    name[i++] = 'F';
    if (n >= 10) name[i++] = '1';
    name[i++] = static_cast<char>('0' + n % 10);
    name[i] = 0;
    return;
  }
  for (const NamedCode& named : kNames) {
    if (named.Code != code) continue;
    int32_t i = 0;
    for (; named.Name[i] != 0 && i < 15; ++i) name[i] = named.Name[i];
    name[i] = 0;
    return;
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  name[0] = '#';
  name[1] = kHex[(code >> 4) & 15];
  name[2] = kHex[code & 15];
  name[3] = 0;
}

int32_t KeyCodeOf(const char* text, int32_t length) {
  if (length <= 0 || length > 15) return 0;
  for (int32_t code = 1; code < kKeyCodeCount; ++code) {
    char name[16];
    KeyName(code, name);
    int32_t i = 0;
    while (i < length && name[i] != 0 && Upper(text[i]) == name[i]) ++i;
    // Only a key with a name of its own, or the hex form of one without, is read back.
    if (i == length && name[i] == 0) return code;
  }
  return 0;
}

const char* ActionWord(Action action) {
  const auto index = static_cast<int32_t>(action);
  return index >= 0 && index < kActionCount ? kActionWords[index] : "";
}

}  // namespace tavik
