// What the shell answers itself: the held mouse that turns the view (and the click that takes it), full screen,
// the volume keys and the lighting-mode note.
#include "app/shell_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/compose.h"
#include "app/keyboard.h"
#include "core/cp1251.h"
#include "hud/overlay.h"
#include "screen_look.h"
#include "sim/game_tick.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::Platform;
using test::PressKey;

class ShellInputTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    BuildDefaultLevel(W());
    Platform().MouseHoldable = true;
  }
  // One frame's sampling and one tick, as the main loop runs them.
  void Frame() {
    SampleInput(W());
    SampleShellKeys(W());
    GameTick(W());
  }
  void Click() {
    PressKey(kKeyMouseLeft);
    SampleInput(W());
    fired = W().Input.FirePressed != 0;
    GameTick(W());
    PressKey(kKeyMouseLeft, false);
    Frame();
  }
  bool fired = false;
};

TEST_F(ShellInputTest, TheClickThatTakesTheMouseDoesNotFireTheNextOneDoes) {
  Click();
  EXPECT_TRUE(Platform().MouseHeld);
  EXPECT_EQ(W().Mouse.Captured, 1);
  EXPECT_FALSE(fired);
  Click();
  EXPECT_TRUE(fired);
  EXPECT_TRUE(Platform().MouseHeld);
}

// Held down, the taking click stays no shot until it is let go; Ctrl fires meanwhile as ever.
TEST_F(ShellInputTest, TheTakingClickHeldDownIsNoShotButCtrlIs) {
  PressKey(kKeyMouseLeft);
  for (int32_t i = 0; i < 5; ++i) {
    SampleInput(W());
    EXPECT_EQ(W().Input.FirePressed, 0) << i;
    GameTick(W());
  }
  PressKey(kKeyCtrl);
  SampleInput(W());
  EXPECT_EQ(W().Input.FirePressed, 1);
}

// Without mouse turning (MouseTurn=0), or where the window cannot hold the mouse (replays), a click is a shot,
// exactly as before, and motion turns nothing.
TEST_F(ShellInputTest, ClicksFireAsEverWhenTheMouseIsNotTaken) {
  for (const bool holdable : {true, false}) {
    SetUp();
    Platform().MouseHoldable = holdable;
    W().Options.MouseTurning = holdable ? 0 : 1;
    Click();
    EXPECT_TRUE(fired) << holdable;
    EXPECT_FALSE(Platform().MouseHeld);
    const int32_t angle = W().Player.Angle;
    Platform().MouseMotion = 100;
    Frame();
    EXPECT_EQ(W().Player.Angle, angle);
  }
}

// Speed 8 is half a step a pixel: the remainder carries over, truncating toward zero both ways; the tick adds the
// steps to the keys' turn and the end of the tick clears them.
TEST_F(ShellInputTest, MotionTurnsTheViewInTheNextTick) {
  Click();
  const int32_t start = W().Player.Angle;
  struct Step {
    int32_t motion;
    int32_t turned;  // total since the start
  } steps[] = {{10, 5}, {3, 6}, {1, 7}, {-3, 6}, {-1, 5}, {-1, 5}, {0, 5}, {1024, 516}};
  for (const Step& step : steps) {
    Platform().MouseMotion = step.motion;
    Frame();
    EXPECT_EQ(W().Player.Angle, (start + step.turned) & kAngleMask) << step.motion;
    EXPECT_EQ(W().Input.MouseTurn, 0);
  }
  W().Options.MouseSpeed = 32;  // two steps a pixel
  Platform().MouseMotion = -3;
  Frame();
  EXPECT_EQ(W().Player.Angle, (start + 516 - 5) & kAngleMask);
}

// Motion sampled in a frame that runs no tick turns in the next tick; the keys' turn adds to it.
TEST_F(ShellInputTest, MotionWaitsForATickAndAddsToTheKeys) {
  Click();
  const int32_t start = W().Player.Angle;
  Platform().MouseMotion = 8;
  SampleInput(W());
  Platform().MouseMotion = 8;
  SampleInput(W());
  PressKey(kKeyRight);
  Frame();
  EXPECT_EQ(W().Player.Angle, (start + 8 + 1 * W().Player.TurnSpeed) & kAngleMask);
}

TEST_F(ShellInputTest, EscAndFocusLossLetTheMouseGo) {
  Click();
  PressKey(kKeyEscape);
  Platform().MouseMotion = 40;
  SampleInput(W());
  EXPECT_FALSE(Platform().MouseHeld);
  EXPECT_EQ(W().Input.MouseTurn, 0);
  GameTick(W());
  ASSERT_EQ(W().Screen.Paused, 1);
  PressKey(kKeyEscape, false);
  // A click on the pause menu does not take the mouse.
  Click();
  EXPECT_FALSE(Platform().MouseHeld);
  PressKey(kKeyEscape);
  Frame();
  PressKey(kKeyEscape, false);
  ASSERT_EQ(W().Screen.Paused, 0);
  Click();
  ASSERT_TRUE(Platform().MouseHeld);
  Platform().Foreground = test::kOtherWindow;
  Frame();
  EXPECT_FALSE(Platform().MouseHeld);
  EXPECT_EQ(W().Mouse.Captured, 0);
  // The click that brings the window back takes the mouse again, and fires nothing.
  Platform().Foreground = test::kTestWindow;
  Click();
  EXPECT_TRUE(Platform().MouseHeld);
  EXPECT_FALSE(fired);
}

TEST_F(ShellInputTest, FullScreenKeysSwitchOncePerPress) {
  struct Case {
    int32_t first, second;
  } cases[] = {{kKeyF11, 0}, {kKeyAlt, kKeyReturn}};
  for (const Case& c : cases) {
    Platform().FullScreenToggles = 0;
    PressKey(c.first);
    if (c.second != 0) PressKey(c.second);
    for (int32_t i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Platform().FullScreenToggles, 1) << c.first;
    PressKey(c.first, false);
    if (c.second != 0) PressKey(c.second, false);
    Frame();
    EXPECT_EQ(Platform().FullScreenToggles, 1) << c.first;
  }
  PressKey(kKeyReturn);  // Enter alone is no switch
  Frame();
  PressKey(kKeyReturn, false);
  Platform().Foreground = test::kOtherWindow;  // nor F11 while another window is in front
  PressKey(kKeyF11);
  Frame();
  EXPECT_EQ(Platform().FullScreenToggles, 1);
}

TEST_F(ShellInputTest, VolumeKeysStepClampAndSayIt) {
  struct Case {
    int32_t key;
    int32_t volume;
    const char* english;
  } cases[] = {{kKeyMinus, 90, "VOLUME: 90"},
               {kKeyPadMinus, 80, "VOLUME: 80"},
               {kKeyPlus, 90, "VOLUME: 90"},
               {kKeyPadPlus, 100, "VOLUME: 100"},
               {kKeyPlus, 100, "VOLUME: 100"}};
  W().Texts.English = 1;
  for (const Case& c : cases) {
    PressKey(c.key);
    Frame();
    Frame();  // held: one step only
    PressKey(c.key, false);
    Frame();
    EXPECT_EQ(W().Options.Volume, c.volume);
    EXPECT_EQ(Platform().SoundVolume, c.volume);
    EXPECT_STREQ(W().Message.Text, c.english);
  }
  W().Texts.English = 0;
  W().Options.Volume = 5;
  PressKey(kKeyMinus);
  Frame();
  static constexpr Cp1251Text kZero("ГРОМКОСТЬ: 0");
  EXPECT_EQ(W().Options.Volume, 0);
  EXPECT_STREQ(W().Message.Text, kZero.c_str());
}

// L in free play: the debug HUD names the mode for two seconds. A mode that changes without L (a level load) or
// an L that changes nothing (during a scene) leaves no note; without the debug HUD nothing is drawn.
TEST_F(ShellInputTest, LightingNoteAfterL) {
  Platform().Milliseconds = 5000;
  auto frameWithWatch = [&] {
    SampleInput(W());
    const LightingWatch watch = WatchLighting(W());
    GameTick(W());
    NoteLightingChange(W(), watch);
  };
  PressKey('L');
  frameWithWatch();
  PressKey('L', false);
  ASSERT_EQ(W().Lighting.Settings.Mode, 1);
  EXPECT_EQ(W().Note.Visible, 1);

  // The note is one yellow line under the debug HUD's title; with it the frame is the debug HUD's and that line.
  W().Screen.DebugHud = 1;
  W().Screen.MinimapVisible = 0;
  W().Fps.Fps = 60;
  auto overlay = [](WorldState& w) { DrawInfoOverlay(w.Frame, HudInputsOf(w)); };
  const test::Drawn withNote = test::DrawOver(W(), overlay);
  const auto noted = std::make_unique<FrameBuffer>(*withNote.Frame);
  W().Note.Visible = 0;
  const auto plain = std::make_unique<FrameBuffer>(*test::DrawOver(W(), overlay).Frame);
  test::Look see(*noted, *plain);
  EXPECT_TRUE(see.Text(8, 32, "LIGHTING: LIGHTMAP", 0xFFFF00));
  EXPECT_TRUE(see.RestUntouched());
  W().Note.Visible = 1;
  W().Screen.DebugHud = 0;
  EXPECT_TRUE(test::DrawOver(W(), overlay).See().RestUntouched());
  W().Screen.DebugHud = 1;

  Platform().Milliseconds = 6999;
  frameWithWatch();
  EXPECT_EQ(W().Note.Visible, 1);
  Platform().Milliseconds = 7000;
  frameWithWatch();
  EXPECT_EQ(W().Note.Visible, 0);

  W().Lighting.Settings.Mode = 2;  // as a level load sets it
  frameWithWatch();
  EXPECT_EQ(W().Note.Visible, 0);
  W().Scene.Requested = 1;  // L does nothing while a scene is due
  PressKey('L');
  frameWithWatch();
  EXPECT_EQ(W().Lighting.Settings.Mode, 2);
  EXPECT_EQ(W().Note.Visible, 0);
}

}  // namespace
}  // namespace tavik
