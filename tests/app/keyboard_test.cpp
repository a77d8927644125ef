// Keyboard sampling: level flags, latched presses, shared keys and the foreground rules.
#include "app/keyboard.h"

#include <gtest/gtest.h>

#include "sim/game_tick.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::kOtherWindow;
using test::kTestWindow;
using test::Platform;
using test::PressKey;
using test::ResetPlatform;
using test::WorldTest;

// Drives SampleInput with simulated keys and a simulated foreground window, then reads the flags
// it leaves in InputState. Level flags such as Forward follow the keys at each sample, while press
// flags latch when a key goes from up to down between two samples and stay set until cleared. The
// order of PressKey and Sample therefore decides what a test sees: a key change with no sample
// after it has not happened yet for the sampler.
class KeyboardTest : public WorldTest {
 protected:
  void Sample() { SampleInput(W()); }
  // The release is not sampled here, so the sampler still remembers the key as held; tapping the
  // same key again latches only after another Sample has seen it up.
  void Tap(int32_t key) {
    PressKey(key);
    Sample();
    PressKey(key, false);
  }
};

// The pointer to member lets one loop check any flag of InputState.
struct EdgeCase {
  int32_t key;
  uint8_t InputState::*flag;
};

// Every edge source with the flag it latches (the digit keys are checked separately).
const EdgeCase kEdges[] = {
    {'E', &InputState::UsePressed},
    {kKeyCtrl, &InputState::FirePressed},
    {kKeyMouseLeft, &InputState::FirePressed},
    {'R', &InputState::RestartPressed},
    {'C', &InputState::ScenePressed},
    {kKeyTab, &InputState::SkipScenePressed},
    {'M', &InputState::MinimapPressed},
    {kKeyF12, &InputState::ScreenshotPressed},
    {kKeyF1, &InputState::HudPressed},
    {'H', &InputState::HudPressed},
    {'F', &InputState::FlashlightPressed},
    {'L', &InputState::LightingPressed},
    {kKeyEscape, &InputState::PausePressed},
};

TEST_F(KeyboardTest, EachPressLatchesOnceAndHeldKeysDoNotRepeat) {
  for (const EdgeCase& c : kEdges) {
    SCOPED_TRACE(c.key);
    // Each case ends with its key still down, and some cases share a flag, so both the platform
    // and the world start afresh.
    ResetPlatform();
    world = test::MakeWorld();
    PressKey(c.key);
    Sample();
    EXPECT_EQ(W().Input.*c.flag, 1);
    W().Input.*c.flag = 0;  // consumed
    Sample();               // still held
    EXPECT_EQ(W().Input.*c.flag, 0);
    PressKey(c.key, false);
    // The release needs a sample of its own; without it the next press would look like one long
    // hold.
    Sample();
    EXPECT_EQ(W().Input.*c.flag, 0);
    PressKey(c.key);
    Sample();
    EXPECT_EQ(W().Input.*c.flag, 1);
  }
}

// A sample that finds the key up must leave the flag alone, or a press would be lost in a frame
// that runs no tick.
TEST_F(KeyboardTest, SamplingNeverClearsALatchedPress) {
  Tap('E');
  Sample();
  Sample();
  EXPECT_EQ(W().Input.UsePressed, 1);
}

// Sampling looks at the key's state at that moment and not at a queue of events, so a press that
// fits between two samples leaves no trace.
TEST_F(KeyboardTest, PressAndReleaseBetweenSamplesIsUnseen) {
  PressKey('E');
  PressKey('E', false);
  Sample();
  EXPECT_EQ(W().Input.UsePressed, 0);
}

// All five digits feed the menu but only the first three feed weapons: digit 4 sets MenuPressed[3]
// and no weapon flag.
TEST_F(KeyboardTest, DigitsFeedWeaponAndMenuFlags) {
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    ClearInputEdges(W());
    Tap(kKeyDigit1 + i);
    for (int32_t j = 0; j < 5; ++j) EXPECT_EQ(W().Input.MenuPressed[j], j == i ? 1 : 0);
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(W().Input.WeaponPressed[j], j == i ? 1 : 0);
  }
}

TEST_F(KeyboardTest, SpaceFeedsUseAndFireThroughSeparateMemories) {
  Tap(kKeySpace);
  EXPECT_EQ(W().Input.UsePressed, 1);
  EXPECT_EQ(W().Input.FirePressed, 1);

  // Ctrl held across a Space press: Space still fires, since it has its own held memory.
  ClearInputEdges(W());
  PressKey(kKeyCtrl);
  // This sample does two jobs: it sees Space up again after the first tap, and it records Ctrl as
  // held. The clear that follows drops Ctrl's own press, so a FirePressed found later can only
  // come from Space.
  Sample();
  ClearInputEdges(W());
  Tap(kKeySpace);
  EXPECT_EQ(W().Input.FirePressed, 1);
  // E held across a Space press: they are one use source, so no new use.
  ClearInputEdges(W());
  PressKey('E');
  Sample();
  ClearInputEdges(W());
  Tap(kKeySpace);
  EXPECT_EQ(W().Input.UsePressed, 0);
}

struct LevelCase {
  const char* name;
  int32_t keys[3];
  int32_t forward, backward, strafeLeft, strafeRight, turnLeft, turnRight, run;
};

TEST_F(KeyboardTest, LevelFlagsFollowHeldKeys) {
  const LevelCase cases[] = {
      {"W", {'W'}, 1, 0, 0, 0, 0, 0, 0},
      {"Up", {kKeyUp}, 1, 0, 0, 0, 0, 0, 0},
      {"W and Up are one", {'W', kKeyUp}, 1, 0, 0, 0, 0, 0, 0},
      {"W and S both set", {'W', 'S'}, 1, 1, 0, 0, 0, 0, 0},
      {"Down", {kKeyDown}, 0, 1, 0, 0, 0, 0, 0},
      {"A D", {'A', 'D'}, 0, 0, 1, 1, 0, 0, 0},
      {"arrows turn", {kKeyLeft, kKeyRight}, 0, 0, 0, 0, 1, 1, 0},
      {"shift", {kKeyShift}, 0, 0, 0, 0, 0, 0, 1},
      {"nothing", {}, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the keys are reset and the world is kept, so the flags of the previous case must also
    // fall back to 0; "nothing" checks this right after "shift".
    ResetPlatform();
    for (int32_t key : c.keys) {
      // Unused slots of keys are zero-filled, so {'W'} reads as 'W', 0, 0, and the zeros are no
      // keys.
      if (key != 0) PressKey(key);
    }
    Sample();
    const InputState& in = W().Input;
    EXPECT_EQ(in.Forward, c.forward);
    EXPECT_EQ(in.Backward, c.backward);
    EXPECT_EQ(in.StrafeLeft, c.strafeLeft);
    EXPECT_EQ(in.StrafeRight, c.strafeRight);
    EXPECT_EQ(in.TurnLeft, c.turnLeft);
    EXPECT_EQ(in.TurnRight, c.turnRight);
    EXPECT_EQ(in.Run, c.run);
  }
}

TEST_F(KeyboardTest, LosingFocusClearsEverythingAndRequestsReset) {
  PressKey('W');
  PressKey(kKeyShift);
  PressKey('E');
  PressKey(kKeyF12);
  Sample();
  ASSERT_EQ(W().Input.Forward, 1);
  ASSERT_EQ(W().Input.ScreenshotPressed, 1);

  Platform().Foreground = kOtherWindow;
  Sample();
  // A reference, so the checks after the later Sample read the new values.
  const InputState& in = W().Input;
  EXPECT_EQ(in.Focused, 0);
  // The reset makes the clock drop its carried time, so time spent away is not run as ticks.
  EXPECT_EQ(W().Clock.ResetRequested, 1);
  EXPECT_EQ(in.Forward, 0);
  EXPECT_EQ(in.Run, 0);
  EXPECT_EQ(in.UsePressed, 0);
  // Losing focus drops the screenshot request as well, which ClearInputEdges would keep.
  EXPECT_EQ(in.ScreenshotPressed, 0);

  // Staying in the background asks for no further reset and sees no keys.
  W().Clock.ResetRequested = 0;
  PressKey('R');
  Sample();
  EXPECT_EQ(W().Clock.ResetRequested, 0);
  EXPECT_EQ(in.RestartPressed, 0);
  EXPECT_EQ(in.Forward, 0);
}

TEST_F(KeyboardTest, RegainingFocusRequestsResetAndSwallowsHeldKeys) {
  Platform().Foreground = kOtherWindow;
  Sample();
  // Drops the request made by losing focus, so the one checked below must come from regaining it.
  W().Clock.ResetRequested = 0;

  PressKey('E');
  PressKey(kKeyF12);
  PressKey('W');
  Platform().Foreground = kTestWindow;
  // Keys already down when focus returns are remembered as held without latching a press, so a key
  // pressed in another window does not act in the game.
  Sample();
  const InputState& in = W().Input;
  EXPECT_EQ(in.Focused, 1);
  EXPECT_EQ(W().Clock.ResetRequested, 1);
  EXPECT_EQ(in.UsePressed, 0);
  EXPECT_EQ(in.ScreenshotPressed, 0);
  EXPECT_EQ(in.Forward, 1);  // levels are live at once

  // Still held: no press. Released and pressed again: a press.
  Sample();
  EXPECT_EQ(in.UsePressed, 0);
  PressKey('E', false);
  Sample();
  PressKey('E');
  Sample();
  EXPECT_EQ(in.UsePressed, 1);
}

TEST_F(KeyboardTest, ClearingEdgesKeepsTheScreenshotRequest) {
  const int32_t keys[] = {'E',
                          kKeyCtrl,
                          'R',
                          'C',
                          kKeyTab,
                          'M',
                          kKeyF12,
                          'H',
                          'F',
                          'L',
                          kKeyEscape,
                          kKeyDigit1,
                          kKeyDigit1 + 1,
                          kKeyDigit1 + 2,
                          kKeyDigit1 + 3,
                          kKeyDigit1 + 4};
  // Fifteen of these keys set the eighteen flags listed below, as digits 1 to 3 each set a weapon
  // and a menu flag; the sixteenth, F12, sets only the screenshot request.
  for (int32_t key : keys) PressKey(key);
  Sample();
  InputState& in = W().Input;
  uint8_t* edges[] = {&in.UsePressed,       &in.FirePressed,    &in.RestartPressed,   &in.ScenePressed,
                      &in.SkipScenePressed, &in.MinimapPressed, &in.HudPressed,       &in.FlashlightPressed,
                      &in.LightingPressed,  &in.PausePressed,   &in.WeaponPressed[0], &in.WeaponPressed[1],
                      &in.WeaponPressed[2], &in.MenuPressed[0], &in.MenuPressed[1],   &in.MenuPressed[2],
                      &in.MenuPressed[3],   &in.MenuPressed[4]};
  // Checked before the clear, since a flag that was never set would pass the zero check below
  // without proving anything.
  for (uint8_t* flag : edges) ASSERT_EQ(*flag, 1) << (flag - edges[0]);
  ClearInputEdges(W());
  for (uint8_t* flag : edges) EXPECT_EQ(*flag, 0) << (flag - edges[0]);
  EXPECT_EQ(in.ScreenshotPressed, 1);
}

}  // namespace
}  // namespace tavik
