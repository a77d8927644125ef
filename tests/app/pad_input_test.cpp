// The gamepad through the binding table's pad defaults: a pad button and a key of the same action are one source,
// and nothing comes from the pad while another window is in front.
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
