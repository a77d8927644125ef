// The keys the engine polls and the X key that must press each, shared by the key-map checks of both backends.
#pragma once

#include <cstdint>

namespace tavik::test {

struct KeyMapRow {
  int32_t VirtualKey;  // the engine's key name
  const char* XKey;    // the key as xdotool names it; "mouse:1" is the left mouse button
};

// Every key of the engine's controls. A code may appear twice: either Shift or either Ctrl is that one key.
inline constexpr KeyMapRow kKeyMapTable[] = {
    {0x57, "w"},
    {0x53, "s"},
    {0x41, "a"},
    {0x44, "d"},
    {0x26, "Up"},
    {0x28, "Down"},
    {0x25, "Left"},
    {0x27, "Right"},
    {0x10, "Shift_L"},
    {0x10, "Shift_R"},
    {0x11, "Control_L"},
    {0x11, "Control_R"},
    {0x01, "mouse:1"},
    {0x20, "space"},
    {0x45, "e"},
    {0x52, "r"},
    {0x43, "c"},
    {0x09, "Tab"},
    {0x4D, "m"},
    {0x7B, "F12"},
    {0x70, "F1"},
    {0x48, "h"},
    {0x46, "f"},
    {0x4C, "l"},
    {0x1B, "Escape"},
    {0x31, "1"},
    {0x32, "2"},
    {0x33, "3"},
    {0x34, "4"},
    {0x35, "5"},
    // The shell's own keys: full screen (F11, Alt+Enter) and the volume.
    {0x7A, "F11"},
    {0x0D, "Return"},
    {0xBD, "minus"},
    {0xBB, "equal"},
    {0x6D, "KP_Subtract"},
    {0x6B, "KP_Add"},
};

// Keys no control uses: pressing one must leave every code of the table up.
inline constexpr const char* kUnusedXKeys[] = {"q", "Alt_L", "KP_1", "F10"};

}  // namespace tavik::test
