// The gamepad's default share of the actions: each pad key drives its action as a key would, a pad button and a
// key of the same action are one source, and nothing comes from the pad while another window is in front.
#include <gtest/gtest.h>

#include "app/keyboard.h"
#include "core/pad_keys.h"
#include "sim/game_tick.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::PressKey;
using test::WorldTest;

class PadInputTest : public WorldTest {
 protected:
  void Sample() { SampleInput(W()); }
};

TEST_F(PadInputTest, SticksAndTheDPadMoveAndTurn) {
  struct Case {
    int32_t key;
    uint8_t InputState::*level;
  } cases[] = {
      {kPadLeftStickUp, &InputState::Forward},       {kPadUp, &InputState::Forward},
      {kPadLeftStickDown, &InputState::Backward},    {kPadDown, &InputState::Backward},
      {kPadLeftStickLeft, &InputState::StrafeLeft},  {kPadLeftStickRight, &InputState::StrafeRight},
      {kPadRightStickLeft, &InputState::TurnLeft},   {kPadLeft, &InputState::TurnLeft},
      {kPadRightStickRight, &InputState::TurnRight}, {kPadRight, &InputState::TurnRight},
      {kPadLeftTrigger, &InputState::Run},           {kPadLeftStick, &InputState::Run},
  };
  const uint8_t InputState::*levels[] = {&InputState::Forward,     &InputState::Backward, &InputState::StrafeLeft,
                                         &InputState::StrafeRight, &InputState::TurnLeft, &InputState::TurnRight,
                                         &InputState::Run};
  for (const Case& c : cases) {
    SCOPED_TRACE(kPadKeyNames[c.key - kFirstPadKey]);
    test::ResetPlatform();
    world = test::MakeWorld();
    PressKey(c.key);
    Sample();
    for (const uint8_t InputState::*level : levels) EXPECT_EQ(W().Input.*level, level == c.level ? 1 : 0);
    PressKey(c.key, false);
    Sample();
    EXPECT_EQ(W().Input.*c.level, 0);
  }
}

TEST_F(PadInputTest, ButtonsLatchTheirPressesOnce) {
  struct Case {
    int32_t key;
    uint8_t InputState::*flag;
  } cases[] = {
      {kPadA, &InputState::UsePressed},
      {kPadA, &InputState::RestartPressed},
      {kPadA, &InputState::SkipScenePressed},
      {kPadRightTrigger, &InputState::FirePressed},
      {kPadStart, &InputState::PausePressed},
      {kPadBack, &InputState::MinimapPressed},
      {kPadLeftShoulder, &InputState::FlashlightPressed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kPadKeyNames[c.key - kFirstPadKey]);
    test::ResetPlatform();
    world = test::MakeWorld();
    PressKey(c.key);
    Sample();
    EXPECT_EQ(W().Input.*c.flag, 1);
    W().Input.*c.flag = 0;
    Sample();
    EXPECT_EQ(W().Input.*c.flag, 0) << "a held button latched again";
  }
  // X, Y and B take the knife, the pistol and the shotgun.
  const int32_t weapons[] = {kPadX, kPadY, kPadB};
  for (int32_t i = 0; i < 3; ++i) {
    test::ResetPlatform();
    world = test::MakeWorld();
    PressKey(weapons[i]);
    Sample();
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(W().Input.WeaponPressed[j], i == j ? 1 : 0) << i;
  }
}

TEST_F(PadInputTest, AButtonAndAKeyOfOneActionAreOnePress) {
  // E held, then A pressed as well: the action is already held, so no second press.
  PressKey('E');
  Sample();
  EXPECT_EQ(W().Input.UsePressed, 1);
  W().Input.UsePressed = 0;
  PressKey(kPadA);
  Sample();
  EXPECT_EQ(W().Input.UsePressed, 0);
  // Both let go, then the button alone: a new press.
  PressKey('E', false);
  PressKey(kPadA, false);
  Sample();
  PressKey(kPadA);
  Sample();
  EXPECT_EQ(W().Input.UsePressed, 1);
}

TEST_F(PadInputTest, NothingComesFromThePadWhileAnotherWindowIsInFront) {
  test::Platform().Foreground = test::kOtherWindow;
  PressKey(kPadLeftStickUp);
  PressKey(kPadRightTrigger);
  Sample();
  EXPECT_EQ(W().Input.Forward, 0);
  EXPECT_EQ(W().Input.FirePressed, 0);
}

}  // namespace
}  // namespace tavik
