// The binding table: today's keys sample exactly as the fixed keys always did, the pad's defaults reach their
// actions, and a rebound action answers to its new keys only.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/keyboard.h"
#include "app/shell_input.h"
#include "core/pad_keys.h"
#include "sim/game_tick.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::PressKey;
using test::ResetPlatform;

// The keyboard sampling as it was written before the binding table, key by key: the yardstick for the defaults.
void ReferenceSample(WorldState& w) {
  InputState& input = w.Input;
  // Without the foreground window no key is read and every movement flag drops to 0. The clock
  // reset is requested only on the sample where focus goes, so Focused has to be tested before it
  // is cleared.
  if (ForegroundWindow() != w.Shell.Window) {
    if (input.Focused == 1) w.Clock.ResetRequested = 1;
    input.Focused = 0;
    ClearInputEdges(w);
    input.ScreenshotPressed = 0;
    input.Forward = input.Backward = input.StrafeLeft = input.StrafeRight = 0;
    input.TurnLeft = input.TurnRight = input.Run = 0;
    ReleaseMouse(w);
    return;
  }
  // Taken before Focused is set to 1, because the end of the function still needs to know that
  // this sample brought the focus back.
  const bool regained = input.Focused == 0;
  if (regained) w.Clock.ResetRequested = 1;
  input.Focused = 1;
  input.Forward = static_cast<uint8_t>(KeyDown('W', kKeyUp));
  input.Backward = static_cast<uint8_t>(KeyDown('S', kKeyDown));
  input.StrafeLeft = static_cast<uint8_t>(KeyDown('A', 0));
  input.StrafeRight = static_cast<uint8_t>(KeyDown('D', 0));
  input.TurnLeft = static_cast<uint8_t>(KeyDown(kKeyLeft, 0));
  input.TurnRight = static_cast<uint8_t>(KeyDown(kKeyRight, 0));
  input.Run = static_cast<uint8_t>(KeyDown(kKeyShift, 0));
  // Space counts for use here and for fire below, each with a held flag of its own, so one press
  // of it reaches both actions.
  SampleEdge('E', kKeySpace, input.UseHeld, input.UsePressed);
  const bool buttonFires = SampleMouseButton(w);
  // Ctrl and the left button are merged into one level with one held flag, while Space keeps a
  // separate one. All three end in FirePressed.
  SampleEdgeLevel(KeyIsDown(kKeyCtrl) || buttonFires, input.FireHeld, input.FirePressed);
  SampleEdge(kKeySpace, 0, input.FireSpaceHeld, input.FirePressed);
  SampleEdge('R', 0, input.RestartHeld, input.RestartPressed);
  SampleEdge('C', 0, input.SceneHeld, input.ScenePressed);
  SampleEdge(kKeyTab, 0, input.SkipSceneHeld, input.SkipScenePressed);
  SampleEdge('M', 0, input.MinimapHeld, input.MinimapPressed);
  SampleEdge(kKeyF12, 0, input.ScreenshotHeld, input.ScreenshotPressed);
  SampleEdge(kKeyF1, 'H', input.HudHeld, input.HudPressed);
  SampleEdge('F', 0, input.FlashlightHeld, input.FlashlightPressed);
  SampleEdge('L', 0, input.LightingHeld, input.LightingPressed);
  SampleEdge(kKeyEscape, 0, input.PauseHeld, input.PausePressed);
  for (int32_t i = 0; i < 3; ++i) SampleEdge(kKeyDigit1 + i, 0, input.WeaponHeld[i], input.WeaponPressed[i]);
  // Digits 1 to 3 feed both the weapons and the menu, through separate held flags; 4 and 5 feed
  // the menu alone.
  for (int32_t i = 0; i < 5; ++i) SampleEdge(kKeyDigit1 + i, 0, input.MenuHeld[i], input.MenuPressed[i]);
  SampleMouseMotion(w);
  // The keys are sampled first and the presses dropped afterwards. A key already down when the
  // window comes back is thus recorded as held without counting as a press, now or on the next
  // sample.
  if (regained) {
    ClearInputEdges(w);
    input.ScreenshotPressed = 0;
  }
}

// Every field of the input record; a byte compare would also compare padding.
void ExpectSameInput(const InputState& a, const InputState& b, int32_t step) {
  SCOPED_TRACE(step);
  // Pointers to members let one loop compare all the single-byte flags. The arrays, MouseTurn and
  // Focused are compared separately below, and a field added to InputState goes unchecked until it
  // is added here.
  const uint8_t InputState::*bytes[] = {
      &InputState::Forward,
      &InputState::Backward,
      &InputState::StrafeLeft,
      &InputState::StrafeRight,
      &InputState::TurnLeft,
      &InputState::TurnRight,
      &InputState::Run,
      &InputState::UsePressed,
      &InputState::FirePressed,
      &InputState::RestartPressed,
      &InputState::ScenePressed,
      &InputState::SkipScenePressed,
      &InputState::MinimapPressed,
      &InputState::ScreenshotPressed,
      &InputState::HudPressed,
      &InputState::FlashlightPressed,
      &InputState::LightingPressed,
      &InputState::PausePressed,
      &InputState::UseHeld,
      &InputState::FireHeld,
      &InputState::FireSpaceHeld,
      &InputState::RestartHeld,
      &InputState::SceneHeld,
      &InputState::SkipSceneHeld,
      &InputState::MinimapHeld,
      &InputState::ScreenshotHeld,
      &InputState::HudHeld,
      &InputState::FlashlightHeld,
      &InputState::LightingHeld,
      &InputState::PauseHeld,
  };
  // The number in the message is the field's byte distance from Forward, not its place in this
  // list.
  for (const auto field : bytes) ASSERT_EQ(a.*field, b.*field) << "field " << (&(a.*field) - &a.Forward);
  for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(a.WeaponPressed[i], b.WeaponPressed[i]);
  for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(a.WeaponHeld[i], b.WeaponHeld[i]);
  for (int32_t i = 0; i < 5; ++i) ASSERT_EQ(a.MenuPressed[i], b.MenuPressed[i]);
  for (int32_t i = 0; i < 5; ++i) ASSERT_EQ(a.MenuHeld[i], b.MenuHeld[i]);
  ASSERT_EQ(a.MouseTurn, b.MouseTurn);
  ASSERT_EQ(a.Focused, b.Focused);
}

// Random key states, focus changes and ticks' consumption of the presses, on two worlds side by side: one sampled
// through the table, one by the old fixed keys.
TEST(BindingTable, DefaultKeysSampleExactlyAsTheFixedKeysDid) {
  // Holds every key that ReferenceSample reads, the left mouse button included. A key left out
  // would never be pressed, and a difference in its binding would pass unnoticed.
  const int32_t keys[] = {'W',       'S',        'A', 'D',       kKeyUp,   kKeyDown,      kKeyLeft,
                          kKeyRight, kKeyShift,  'E', kKeySpace, kKeyCtrl, kKeyMouseLeft, 'R',
                          'C',       kKeyTab,    'M', kKeyF12,   kKeyF1,   'H',           'F',
                          'L',       kKeyEscape, '1', '2',       '3',      '4',           '5'};
  for (const int32_t turning : {0, 1}) {
    SCOPED_TRACE(turning);
    ResetPlatform();
    test::Platform().MouseHoldable = true;
    auto bound = test::MakeWorld();
    auto fixed = test::MakeWorld();
    bound->Options.MouseTurning = turning;
    fixed->Options.MouseTurning = turning;
    // The fixed seeds, 1234 and 1235, make each run repeat the same steps, so the step number in a
    // failure can be reached again.
    std::mt19937 random(1234 + turning);
    for (int32_t step = 0; step < 4000; ++step) {
      // A few keys change each sample, so that presses, holds and releases all come up.
      for (int32_t change = random() % 4; change > 0; --change) {
        const int32_t key = keys[random() % std::size(keys)];
        // Flips the key's state. Up to three flips happen in a step, and the same key may be drawn
        // twice and end as it began.
        PressKey(key, !test::Platform().Keys[key]);
      }
      // About one step in fifty puts another window in front, which takes both samplers through
      // losing focus and regaining it.
      test::Platform().Foreground = random() % 50 == 0 ? test::kOtherWindow : test::kTestWindow;
      // Gives a motion from -3 to 3. The cast comes before the subtraction because the generator's
      // result is unsigned, and 0 - 3 would wrap.
      test::Platform().MouseMotion = static_cast<int32_t>(random() % 7) - 3;
      // Both samplers see the same held mouse; the platform's motion is taken once, by the first.
      const int32_t motion = test::Platform().MouseMotion;
      SampleInput(*bound);
      test::Platform().MouseMotion = motion;
      ReferenceSample(*fixed);
      ExpectSameInput(bound->Input, fixed->Input, step);
      // These two lie outside InputState, so ExpectSameInput does not cover them.
      ASSERT_EQ(bound->Clock.ResetRequested, fixed->Clock.ResetRequested);
      ASSERT_EQ(bound->Mouse.Captured, fixed->Mouse.Captured);
      // Presses are consumed on about a third of the steps, so they also pile up over several
      // samples. Both worlds must be cleared on the same step, or they would differ for that
      // reason alone.
      if (random() % 3 == 0) {
        ClearInputEdges(*bound);
        ClearInputEdges(*fixed);
      }
    }
  }
}

// One pad code and the flag it must raise; action only labels a failure.
struct PadCase {
  int32_t code;
  const char* action;
  uint8_t InputState::*flag;
};

TEST(BindingTable, PadDefaultsReachTheirActions) {
  const PadCase cases[] = {
      {kPadLeftStickUp, "forward", &InputState::Forward},
      {kPadLeftStickDown, "backward", &InputState::Backward},
      {kPadLeftStickLeft, "strafe left", &InputState::StrafeLeft},
      {kPadLeftStickRight, "strafe right", &InputState::StrafeRight},
      {kPadRightStickLeft, "turn left", &InputState::TurnLeft},
      {kPadRightStickRight, "turn right", &InputState::TurnRight},
      {kPadLeftTrigger, "run", &InputState::Run},
      {kPadRightTrigger, "fire", &InputState::FirePressed},
      {kPadA, "use", &InputState::UsePressed},
      {kPadStart, "pause", &InputState::PausePressed},
      {kPadDown, "flashlight", &InputState::FlashlightPressed},
      {kPadX, "restart", &InputState::RestartPressed},
  };
  // Each case starts with a fresh platform and world, so a flag can only come from the one code
  // pressed. Movement flags and presses can share the table because both read 1 after the first
  // sample.
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.action);
    ResetPlatform();
    auto w = test::MakeWorld();
    PressKey(c.code);
    SampleInput(*w);
    EXPECT_EQ(w->Input.*c.flag, 1);
  }
  const int32_t weapons[3] = {kPadLeft, kPadUp, kPadRight};
  for (int32_t i = 0; i < 3; ++i) {
    ResetPlatform();
    auto w = test::MakeWorld();
    PressKey(weapons[i]);
    SampleInput(*w);
    // Exactly one weapon flag may rise: kPadUp at i = 1 must give 0, 1, 0. The menu flags are
    // checked too, since the digit keys raise both kinds.
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(w->Input.WeaponPressed[j], j == i ? 1 : 0) << i;
    for (int32_t j = 0; j < 5; ++j) EXPECT_EQ(w->Input.MenuPressed[j], 0) << "the pad picks no menu item";
  }
}

TEST(BindingTable, AReboundActionAnswersToItsNewKeysOnly) {
  ResetPlatform();
  auto w = test::MakeWorld();
  // Fire on Q and the pad's B; use on Space alone, which is then no fire key either.
  int32_t(&fire)[kBindingSlots] = w->Options.Bindings.Codes[static_cast<int32_t>(Action::Fire)];
  fire[0] = 'Q';
  fire[1] = 0;
  fire[2] = kPadB;
  // A reference to the action's own row, so the assignments below change the world's bindings
  // directly. A slot set to 0 holds no key.
  int32_t(&use)[kBindingSlots] = w->Options.Bindings.Codes[static_cast<int32_t>(Action::Use)];
  use[0] = kKeySpace;
  use[1] = 0;
  use[2] = 0;
  // Each former default is pressed and released with a sample after both, so neither change may
  // raise fire or use.
  for (const int32_t old : {kKeyCtrl, static_cast<int32_t>('E'), kPadRightTrigger, kPadA}) {
    PressKey(old);
    SampleInput(*w);
    PressKey(old, false);
    SampleInput(*w);
    EXPECT_EQ(w->Input.FirePressed, 0) << old;
    EXPECT_EQ(w->Input.UsePressed, 0) << old;
  }
  for (const int32_t now : {static_cast<int32_t>('Q'), kPadB}) {
    // A press outlives the key's release: the flag is still expected to be 1 after the second
    // sample. Without this clearing, the press from Q would satisfy the check for kPadB.
    ClearInputEdges(*w);
    PressKey(now);
    SampleInput(*w);
    PressKey(now, false);
    SampleInput(*w);
    EXPECT_EQ(w->Input.FirePressed, 1) << now;
  }
  ClearInputEdges(*w);
  // By default Space raises both flags. Now that it is bound to use and absent from fire's row,
  // only use may answer.
  PressKey(kKeySpace);
  SampleInput(*w);
  EXPECT_EQ(w->Input.UsePressed, 1);
  EXPECT_EQ(w->Input.FirePressed, 0);
  // The left button fires whatever fire is bound to.
  PressKey(kKeySpace, false);
  ClearInputEdges(*w);
  PressKey(kKeyMouseLeft);
  SampleInput(*w);
  EXPECT_EQ(w->Input.FirePressed, 1);
}

// Run follows the key's current state and is not a latched press, so the second sample can bring
// it from 1 to 0 with no clearing between. With AlwaysRun at 1 it is the inverse of the key: Shift
// up gives 1, Shift down gives 0.
TEST(BindingTable, AlwaysRunMakesTheRunKeyWalk) {
  ResetPlatform();
  auto w = test::MakeWorld();
  w->Options.AlwaysRun = 1;
  SampleInput(*w);
  EXPECT_EQ(w->Input.Run, 1);
  PressKey(kKeyShift);
  SampleInput(*w);
  EXPECT_EQ(w->Input.Run, 0);
}

}  // namespace
}  // namespace tavik
