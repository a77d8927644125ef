// The binding table: which keys, mouse button or pad inputs stand for each of the player's actions.
#pragma once

#include <cstdint>

#include "core/pad_keys.h"

namespace tavik {

// The actions a player can bind, in the order the options screen lists them.
enum class Action : int32_t {
  Forward,
  Backward,
  StrafeLeft,
  StrafeRight,
  TurnLeft,
  TurnRight,
  Run,
  Use,
  Fire,
  Weapon1,
  Weapon2,
  Weapon3,
  Flashlight,
  Lighting,
  Minimap,
  DebugHud,
  Scene,
  SkipScene,
  Restart,
  Pause,
  Screenshot,
  QuickSave,
  QuickLoad,
};
inline constexpr int32_t kActionCount = static_cast<int32_t>(Action::QuickLoad) + 1;

// Each action answers to up to three engine key names (0: none): two keys and a pad input by default, though
// any slot takes any kind.
inline constexpr int32_t kBindingSlots = 3;
inline constexpr int32_t kPadSlot = 2;

// Written by app/ (the project file, the options screen); read by app/'s sampling.
struct KeyBindings {
  int32_t Codes[kActionCount][kBindingSlots];
};

// The keys the game has always had, and the pad beside them.
inline constexpr KeyBindings kDefaultBindings = {{
    {'W', 0x26, kPadLeftStickUp},    // Forward: W, Up
    {'S', 0x28, kPadLeftStickDown},  // Backward: S, Down
    {'A', 0, kPadLeftStickLeft},     // StrafeLeft
    {'D', 0, kPadLeftStickRight},    // StrafeRight
    {0x25, 0, kPadRightStickLeft},   // TurnLeft: Left
    {0x27, 0, kPadRightStickRight},  // TurnRight: Right
    {0x10, 0, kPadLeftTrigger},      // Run: Shift
    {'E', 0x20, kPadA},              // Use: E, Space
    {0x11, 0x20, kPadRightTrigger},  // Fire: Ctrl, Space (the left mouse button always fires too)
    {'1', 0, kPadLeft},              // Weapon1
    {'2', 0, kPadUp},                // Weapon2
    {'3', 0, kPadRight},             // Weapon3
    {'F', 0, kPadDown},              // Flashlight
    {'L', 0, 0},                     // Lighting
    {'M', 0, 0},                     // Minimap
    {0x70, 'H', 0},                  // DebugHud: F1, H
    {'C', 0, 0},                     // Scene
    {0x09, 0, 0},                    // SkipScene: Tab
    {'R', 0, kPadX},                 // Restart
    {0x1B, 0, kPadStart},            // Pause: Esc
    {0x7B, 0, 0},                    // Screenshot: F12
    {0x75, 0, kPadLeftShoulder},     // QuickSave: F6
    {0x78, 0, kPadRightShoulder},    // QuickLoad: F9
}};

}  // namespace tavik
