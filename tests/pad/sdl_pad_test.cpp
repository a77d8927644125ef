// The SDL backend's gamepad, on SDL's virtual joystick: each button, trigger and stick direction answers its pad
// key, the dead zone holds, and a pad plugged in or pulled out while the game runs is seen at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/pad_keys.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace tavik {
namespace {

using namespace std::chrono_literals;

// A virtual game controller laid out as SDL's own buttons and axes, so that SDL maps it as a standard pad.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "tavik test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) return;
    joystick_ = SDL_JoystickOpen(index_);
    // A trigger's axis at rest is the bottom of its range.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  }
  ~VirtualPad() { Detach(); }
  bool Attached() const { return joystick_ != nullptr; }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, int16_t value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void Detach() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

// What the game's sampling sees after SDL's next pump: the backend looks for pads at most once a millisecond.
bool Down(int32_t key) {
  std::this_thread::sleep_for(2ms);
  SDL_PumpEvents();
  return KeyIsDown(key);
}

class SdlPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
    sdl::OpenPads();
  }
};

TEST_F(SdlPadTest, EachButtonTriggerAndStickDirectionIsItsPadKey) {
  VirtualPad pad;
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  for (int32_t key = kFirstPadKey; key <= kLastPadKey; ++key) EXPECT_FALSE(Down(key)) << "at rest: " << key;

  const SDL_GameControllerButton buttons[] = {
      SDL_CONTROLLER_BUTTON_A,
      SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
      SDL_CONTROLLER_BUTTON_BACK,
      SDL_CONTROLLER_BUTTON_START,
      SDL_CONTROLLER_BUTTON_LEFTSTICK,
      SDL_CONTROLLER_BUTTON_RIGHTSTICK,
      SDL_CONTROLLER_BUTTON_DPAD_UP,
      SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
  };
  for (int32_t i = 0; i < 14; ++i) {
    SCOPED_TRACE(kPadKeyNames[i]);
    pad.Button(buttons[i], true);
    for (int32_t key = kFirstPadKey; key <= kLastPadKey; ++key) EXPECT_EQ(Down(key), key == kFirstPadKey + i) << key;
    pad.Button(buttons[i], false);
    EXPECT_FALSE(Down(kFirstPadKey + i));
  }

  struct AxisCase {
    SDL_GameControllerAxis axis;
    int16_t value;
    int32_t key;  // 0: none
  } axes[] = {
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, kPadLeftTrigger},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, kPadRightTrigger},
      // SDL's y grows downwards.
      {SDL_CONTROLLER_AXIS_LEFTY, -20000, kPadLeftStickUp},
      {SDL_CONTROLLER_AXIS_LEFTY, 20000, kPadLeftStickDown},
      {SDL_CONTROLLER_AXIS_LEFTX, -20000, kPadLeftStickLeft},
      {SDL_CONTROLLER_AXIS_LEFTX, 20000, kPadLeftStickRight},
      {SDL_CONTROLLER_AXIS_RIGHTY, -20000, kPadRightStickUp},
      {SDL_CONTROLLER_AXIS_RIGHTY, 20000, kPadRightStickDown},
      {SDL_CONTROLLER_AXIS_RIGHTX, -20000, kPadRightStickLeft},
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, kPadRightStickRight},
      // Inside the dead zone a stick counts as centred.
      {SDL_CONTROLLER_AXIS_LEFTX, 7000, 0},
      {SDL_CONTROLLER_AXIS_RIGHTY, -7000, 0},
  };
  for (const AxisCase& c : axes) {
    SCOPED_TRACE(std::to_string(c.axis) + " at " + std::to_string(c.value));
    pad.Axis(c.axis, c.value);
    for (int32_t key = kFirstPadKey; key <= kLastPadKey; ++key) EXPECT_EQ(Down(key), key == c.key) << key;
    const bool trigger = c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    pad.Axis(c.axis, trigger ? -32768 : 0);
  }
}

TEST_F(SdlPadTest, APadPluggedInOrPulledOutWhileRunningIsSeenAtOnce) {
  EXPECT_FALSE(Down(kPadA));
  {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Down(kPadA)) << "the pad plugged in was not found";
    pad.Detach();
    EXPECT_FALSE(Down(kPadA)) << "the pad pulled out still holds its button";
  }
  // A second pad after the first has gone takes its place.
  VirtualPad again;
  ASSERT_TRUE(again.Attached());
  again.Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(Down(kPadStart));
  EXPECT_FALSE(Down(kPadA));
}

TEST_F(SdlPadTest, TwoPadsAnswerTogether) {
  VirtualPad first;
  VirtualPad second;
  ASSERT_TRUE(first.Attached() && second.Attached());
  first.Button(SDL_CONTROLLER_BUTTON_A, true);
  second.Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(Down(kPadA));
  EXPECT_TRUE(Down(kPadB));
}

}  // namespace
}  // namespace tavik
