// The toast slot: posting, the 63-byte cut, centring and clipping, and its life through ticks, pauses and scenes.
#include "hud/toast.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/compose.h"
#include "core/cp1251.h"
#include "hud/overlay.h"
#include "hud/scene_overlay.h"
#include "hud_looks.h"
#include "sim/game_tick.h"
#include "sim/scene.h"
#include "sim/toast.h"
#include "world_fixture.h"

namespace tavik {
namespace {

constexpr Cp1251Text kDoorOpen("ДВЕРЬ ОТКРЫТА");
constexpr Cp1251Text kBarrel("ВЗРЫВ БОЧКИ!");
constexpr Cp1251Text kDoorClosed("ДВЕРЬ ЗАКРЫТА");

// What a player sees of a toast: a dark box over rows 16 to 29, centred on the screen and framed in the toast's
// colour, its text in that colour 6 pixels in from the frame; nothing else. The box's place is the case's, by hand.
struct Box {
  int32_t X;
  int32_t Width;
  std::string Text;
  uint32_t Colour;
};

::testing::AssertionResult Shows(const test::Drawn& d, const Box& box) {
  if (2 * box.X + box.Width != kScreenWidth) return ::testing::AssertionFailure() << "the case's box is not centred";
  test::Look see = d.See();
  return test::AllOf({test::ToastLooks(see, box.X, box.Width, box.Text, box.Colour), see.RestUntouched()});
}

::testing::AssertionResult ShowsNothing(const test::Drawn& d) { return d.See().RestUntouched(); }

class ToastTest : public test::WorldTest {
 protected:
  // As the clock runs them: a reset a tick asks for is taken before the next tick.
  void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      test::Tick(W());
      W().Clock.ResetRequested = 0;
    }
  }
  test::Drawn Toast() {
    return test::DrawOver(W(), [](WorldState& w) { DrawToast(w.Frame, HudInputsOf(w)); });
  }
};

TEST_F(ToastTest, CentresItsBoxAndText) {
  struct Case {
    const char* text;
    uint32_t colour;
    Box expected;
  } cases[] = {
      // 13 characters: w 104, tx 108.
      {kDoorOpen.c_str(), 0x00FF00, Box{102, 116, kDoorOpen.c_str(), 0x00FF00}},
      // 12 characters: w 96, tx 112.
      {kBarrel.c_str(), 0xFFA020, Box{106, 108, kBarrel.c_str(), 0xFFA020}},
      {"A", 0xFFFFFF, Box{150, 20, "A", 0xFFFFFF}},
      // 40 characters fill the screen exactly; the frame lies 6 pixels outside on each side.
      {"0123456789012345678901234567890123456789", 0x00FFFF,
       Box{-6, 332, "0123456789012345678901234567890123456789", 0x00FFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ShowToast(W(), c.text, 50, c.colour);
    EXPECT_TRUE(Shows(Toast(), c.expected));
  }
}

TEST_F(ToastTest, LongTextIsCutTo63AndClippedOnBothSides) {
  const std::string sixtyFour(64, 'W');
  ShowToast(W(), sixtyFour.c_str(), 50, 0xFFFF00);
  EXPECT_EQ(std::strlen(W().Message.Text), 63u);
  EXPECT_EQ(W().Message.Text[63], '\0');
  // w 504, tx -92: the text starts left of the screen and runs past its right edge.
  const std::string cut(63, 'W');
  EXPECT_TRUE(Shows(Toast(), Box{-98, 516, cut.c_str(), 0xFFFF00}));
}

TEST_F(ToastTest, SlotWithoutItsNulStillStopsAt63) {
  std::memset(W().Message.Text, 'X', sizeof(W().Message.Text));
  W().Message.Timer = 1;
  W().Message.Colour = 0xFFFFFF;
  EXPECT_TRUE(Shows(Toast(), Box{-98, 516, std::string(63, 'X').c_str(), 0xFFFFFF}));
}

TEST_F(ToastTest, DrawsNothingWithoutTimeOrText) {
  struct Case {
    const char* name;
    const char* text;
    int32_t ticks;
  } cases[] = {{"timer 0", "HELLO", 0}, {"negative timer", "HELLO", -5}, {"empty text", "", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowToast(W(), c.text, c.ticks, 0xFFFFFF);
    EXPECT_TRUE(ShowsNothing(Toast()));
  }
}

TEST_F(ToastTest, LastPostWinsAndNoTextKeepsTheOldOne) {
  ShowToast(W(), kDoorOpen.c_str(), 50, 0x00FF00);
  ShowToast(W(), kDoorClosed.c_str(), 50, 0xFFFF00);
  EXPECT_TRUE(Shows(Toast(), Box{102, 116, kDoorClosed.c_str(), 0xFFFF00}));
  ShowToast(W(), nullptr, 30, 0xFF0000);
  EXPECT_EQ(W().Message.Timer, 30);
  EXPECT_TRUE(Shows(Toast(), Box{102, 116, kDoorClosed.c_str(), 0xFF0000}));
}

// Through the real tick: the countdown runs only in unfrozen ticks, so a pause keeps the toast on screen.
TEST_F(ToastTest, PauseFreezesTheCountdown) {
  ShowToast(W(), kDoorOpen.c_str(), 60, 0x00FF00);
  Ticks(20);
  ASSERT_EQ(W().Message.Timer, 40);
  W().Input.PausePressed = 1;
  Ticks(300);
  EXPECT_EQ(W().Message.Timer, 40);
  EXPECT_TRUE(Shows(Toast(), Box{102, 116, kDoorOpen.c_str(), 0x00FF00}));
  W().Input.PausePressed = 1;
  Ticks(40);  // the resuming tick itself counts nothing
  EXPECT_EQ(W().Message.Timer, 1);
  EXPECT_TRUE(Shows(Toast(), Box{102, 116, kDoorOpen.c_str(), 0x00FF00}));
  Ticks(1);
  EXPECT_TRUE(ShowsNothing(Toast()));
}

// A scene hides the toast, whatever time it has left; it comes back with that time when the scene ends.
TEST_F(ToastTest, SceneHidesTheToastUntilItEnds) {
  W().Screen.MinimapVisible = 0;
  ShowToast(W(), kBarrel.c_str(), 60, 0xFFA020);
  W().Scene.Active = 1;
  Ticks(10);
  W().Scene.Active = 1;  // the scene player may have ended an empty script; keep it running here
  test::PaintBackground(W());
  DrawInfoOverlay(W().Frame, HudInputsOf(W()));
  // Only what the scene overlay itself draws.
  auto sceneOnly = test::MakeWorld();
  *sceneOnly = W();
  test::PaintBackground(*sceneOnly);
  DrawSceneOverlay(sceneOnly->Frame, HudInputsOf(*sceneOnly));
  EXPECT_TRUE(test::FramesEqual(W().Frame, sceneOnly->Frame));
  EXPECT_EQ(W().Message.Timer, 60);

  W().Scene.Active = 0;
  W().Scene.Requested = 0;
  EXPECT_TRUE(Shows(test::DrawOver(W(), [](WorldState& w) { DrawInfoOverlay(w.Frame, HudInputsOf(w)); }),
                    Box{106, 108, kBarrel.c_str(), 0xFFA020}));
}

}  // namespace
}  // namespace tavik
