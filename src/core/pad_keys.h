// The gamepad's buttons, triggers and stick directions as engine key names, above every keyboard and mouse code,
// so that KeyIsDown answers them and a key script can hold them like any other key.
#pragma once

#include <cstdint>

namespace tavik {

inline constexpr int32_t kPadA = 0x100;
inline constexpr int32_t kPadB = 0x101;
inline constexpr int32_t kPadX = 0x102;
inline constexpr int32_t kPadY = 0x103;
inline constexpr int32_t kPadLeftShoulder = 0x104;
inline constexpr int32_t kPadRightShoulder = 0x105;
inline constexpr int32_t kPadBack = 0x106;
inline constexpr int32_t kPadStart = 0x107;
inline constexpr int32_t kPadLeftStick = 0x108;  // the left stick pressed in
inline constexpr int32_t kPadRightStick = 0x109;
inline constexpr int32_t kPadUp = 0x10A;  // the d-pad
inline constexpr int32_t kPadDown = 0x10B;
inline constexpr int32_t kPadLeft = 0x10C;
inline constexpr int32_t kPadRight = 0x10D;
inline constexpr int32_t kPadLeftTrigger = 0x10E;
inline constexpr int32_t kPadRightTrigger = 0x10F;
// A stick direction is down while the stick leans that way past the dead zone.
inline constexpr int32_t kPadLeftStickUp = 0x110;
inline constexpr int32_t kPadLeftStickDown = 0x111;
inline constexpr int32_t kPadLeftStickLeft = 0x112;
inline constexpr int32_t kPadLeftStickRight = 0x113;
inline constexpr int32_t kPadRightStickUp = 0x114;
inline constexpr int32_t kPadRightStickDown = 0x115;
inline constexpr int32_t kPadRightStickLeft = 0x116;
inline constexpr int32_t kPadRightStickRight = 0x117;

inline constexpr int32_t kFirstPadKey = kPadA;
inline constexpr int32_t kLastPadKey = kPadRightStickRight;
inline constexpr int32_t kPadKeyCount = kLastPadKey - kFirstPadKey + 1;
// Every engine key name is below this: the keyboard's and the mouse's 256 codes, then the pad's.
inline constexpr int32_t kKeyCodeCount = kLastPadKey + 1;

// A stick's lean past which it counts as a direction, of 32767; about a quarter of the way, as pads rest a little
// off centre. A trigger counts as pressed past the same share of its travel.
inline constexpr int32_t kPadStickDeadZone = 8000;
inline constexpr int32_t kPadTriggerThreshold = 8000;

constexpr bool IsPadKey(int32_t key) { return key >= kFirstPadKey && key <= kLastPadKey; }

// The names key scripts and the settings file write the pad's keys by, in code order from kPadA; the options
// screen shows them too.
inline constexpr const char* kPadKeyNames[kPadKeyCount] = {
    "PAD-A",     "PAD-B",     "PAD-X",     "PAD-Y",     "PAD-LB",    "PAD-RB",     "PAD-BACK",  "PAD-START",
    "PAD-L3",    "PAD-R3",    "PAD-DUP",   "PAD-DDOWN", "PAD-DLEFT", "PAD-DRIGHT", "PAD-LT",    "PAD-RT",
    "PAD-LS-UP", "PAD-LS-DN", "PAD-LS-LT", "PAD-LS-RT", "PAD-RS-UP", "PAD-RS-DN",  "PAD-RS-LT", "PAD-RS-RT",
};

}  // namespace tavik
