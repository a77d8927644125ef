// The gamepad's buttons, triggers and stick directions as engine key names beside the virtual-key codes: KeyIsDown
// answers them as it answers keys, so a pad enters the tick as the keyboard does.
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
inline constexpr int32_t kPadLeftStickClick = 0x108;
inline constexpr int32_t kPadRightStickClick = 0x109;
inline constexpr int32_t kPadDpadUp = 0x10A;
inline constexpr int32_t kPadDpadDown = 0x10B;
inline constexpr int32_t kPadDpadLeft = 0x10C;
inline constexpr int32_t kPadDpadRight = 0x10D;
inline constexpr int32_t kPadLeftTrigger = 0x10E;
inline constexpr int32_t kPadRightTrigger = 0x10F;
// A stick counts as a direction held once it is pushed past the backend's dead zone.
inline constexpr int32_t kPadLeftStickUp = 0x110;
inline constexpr int32_t kPadLeftStickDown = 0x111;
inline constexpr int32_t kPadLeftStickLeft = 0x112;
inline constexpr int32_t kPadLeftStickRight = 0x113;
inline constexpr int32_t kPadRightStickUp = 0x114;
inline constexpr int32_t kPadRightStickDown = 0x115;
inline constexpr int32_t kPadRightStickLeft = 0x116;
inline constexpr int32_t kPadRightStickRight = 0x117;

inline constexpr int32_t kPadFirst = kPadA;
inline constexpr int32_t kPadLast = kPadRightStickRight;
// Every engine key name is below this: the keyboard's 256 codes, then the pad's.
inline constexpr int32_t kKeyCodeCount = kPadLast + 1;

constexpr bool IsPadKey(int32_t code) { return code >= kPadFirst && code <= kPadLast; }

}  // namespace tavik
