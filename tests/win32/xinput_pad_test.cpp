// XInput's pad state as the engine's pad keys: every button bit, both triggers past their threshold, each stick
// direction past the dead zone with XInput's y growing upwards.
#include "platform/win32/xinput_pad.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace tavik {
namespace {

using xinput::PadKeyDown;
using xinput::PadState;

// The keys a state holds down, as a mask by pad key.
uint32_t Held(const PadState& pad) {
  // PadKeyDown is asked about the whole key range, not just the keys a case expects, so an extra
  // key held down shows in the mask as well as a missing one. The range must fit into 32 bits.
  uint32_t mask = 0;
  for (int32_t key = kFirstPadKey; key <= kLastPadKey; ++key) {
    if (PadKeyDown(pad, key)) mask |= 1u << (key - kFirstPadKey);
  }
  return mask;
}

// Uses the same offset from kFirstPadKey as Held; the two must change together.
uint32_t Bit(int32_t key) { return 1u << (key - kFirstPadKey); }

TEST(XInputPadTest, ButtonsTriggersAndSticksAreTheirPadKeys) {
  struct Case {
    const char* what;
    // In order: button bits, left and right trigger, left stick x and y, right stick x and y. The
    // edges are tested from both sides: a trigger of 62 is up and 63 is down, a stick at 8000
    // rests and at 8001 counts. The case with -32768 matters because that value has no positive
    // counterpart in 16 bits.
    PadState pad;
    uint32_t held;
  } cases[] = {
      {"at rest", {}, 0},
      {"A", {0x1000, 0, 0, 0, 0, 0, 0}, Bit(kPadA)},
      {"B", {0x2000, 0, 0, 0, 0, 0, 0}, Bit(kPadB)},
      {"X", {0x4000, 0, 0, 0, 0, 0, 0}, Bit(kPadX)},
      {"Y", {0x8000, 0, 0, 0, 0, 0, 0}, Bit(kPadY)},
      {"shoulders", {0x0300, 0, 0, 0, 0, 0, 0}, Bit(kPadLeftShoulder) | Bit(kPadRightShoulder)},
      {"Back", {0x0020, 0, 0, 0, 0, 0, 0}, Bit(kPadBack)},
      {"Start", {0x0010, 0, 0, 0, 0, 0, 0}, Bit(kPadStart)},
      {"sticks pressed in", {0x00C0, 0, 0, 0, 0, 0, 0}, Bit(kPadLeftStick) | Bit(kPadRightStick)},
      {"d-pad", {0x000F, 0, 0, 0, 0, 0, 0}, Bit(kPadUp) | Bit(kPadDown) | Bit(kPadLeft) | Bit(kPadRight)},
      {"triggers just under their threshold", {0, 62, 62, 0, 0, 0, 0}, 0},
      {"triggers just over it", {0, 63, 255, 0, 0, 0, 0}, Bit(kPadLeftTrigger) | Bit(kPadRightTrigger)},
      {"left stick up and left", {0, 0, 0, -20000, 20000, 0, 0}, Bit(kPadLeftStickUp) | Bit(kPadLeftStickLeft)},
      {"left stick down and right", {0, 0, 0, 32767, -32768, 0, 0}, Bit(kPadLeftStickDown) | Bit(kPadLeftStickRight)},
      {"right stick up", {0, 0, 0, 0, 0, 0, 8001}, Bit(kPadRightStickUp)},
      {"right stick left and down", {0, 0, 0, 0, 0, -8001, -8001}, Bit(kPadRightStickLeft) | Bit(kPadRightStickDown)},
      {"right stick right", {0, 0, 0, 0, 0, 9000, 0}, Bit(kPadRightStickRight)},
      {"inside the dead zone", {0, 0, 0, 8000, -8000, -8000, 8000}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Held(c.pad), c.held);
  }
  // All buttons and both triggers are held, so a key outside the pad range that was mapped to some
  // bit would read as down. The next check does the same just past the last pad key.
  EXPECT_FALSE(PadKeyDown(PadState{0xFFFF, 255, 255, 0, 0, 0, 0}, kKeyA)) << "a keyboard key from the pad";
  EXPECT_FALSE(PadKeyDown(PadState{0xFFFF, 255, 255, 0, 0, 0, 0}, kLastPadKey + 1));
}

}  // namespace
}  // namespace tavik
