// XInput's pad state as the engine's pad keys, apart from the system so that any build can test the mapping.
#pragma once

#include <cstdint>

#include "core/pad_keys.h"

namespace tavik::xinput {

// The gamepad part of XInputGetState's answer, as the system lays it out (XINPUT_GAMEPAD).
struct PadState {
  uint16_t Buttons;
  uint8_t LeftTrigger;  // 0..255
  uint8_t RightTrigger;
  int16_t ThumbLX;  // -32768..32767, up and right positive
  int16_t ThumbLY;
  int16_t ThumbRX;
  int16_t ThumbRY;
};
static_assert(sizeof(PadState) == 12);
// XINPUT_STATE: a packet number, then the pad.
struct State {
  uint32_t PacketNumber;
  PadState Pad;
};
static_assert(sizeof(State) == 16);

// The button bits of PadState.Buttons, by pad key from kPadA to kPadRight.
inline constexpr uint16_t kButtonBits[] = {
    0x1000, 0x2000, 0x4000, 0x8000,  // A, B, X, Y
    0x0100, 0x0200,                  // left and right shoulder
    0x0020, 0x0010,                  // Back, Start
    0x0040, 0x0080,                  // left and right stick pressed in
    0x0001, 0x0002, 0x0004, 0x0008,  // d-pad up, down, left, right
};

constexpr bool PadKeyDown(const PadState& pad, int32_t key) {
  if (key < kFirstPadKey || key > kLastPadKey) return false;
  if (key <= kPadRight) return (pad.Buttons & kButtonBits[key - kFirstPadKey]) != 0;
  // A trigger's 0..255 measured against the same share of its travel as on the other systems.
  if (key == kPadLeftTrigger) return int32_t{pad.LeftTrigger} * 32767 / 255 > kPadTriggerThreshold;
  if (key == kPadRightTrigger) return int32_t{pad.RightTrigger} * 32767 / 255 > kPadTriggerThreshold;
  const int32_t direction = (key - kPadLeftStickUp) % 4;  // up, down, left, right
  const bool right = key >= kPadRightStickUp;
  const int32_t x = right ? pad.ThumbRX : pad.ThumbLX;
  const int32_t y = right ? pad.ThumbRY : pad.ThumbLY;
  switch (direction) {
    case 0:
      return y > kPadStickDeadZone;
    case 1:
      return y < -kPadStickDeadZone;
    case 2:
      return x < -kPadStickDeadZone;
    default:
      return x > kPadStickDeadZone;
  }
}

}  // namespace tavik::xinput
