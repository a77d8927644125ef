// Proves the HUD draws every one of its screens without a heap allocation.
#include <gtest/gtest.h>

#include "app/compose.h"
#include "core/cp1251.h"
#include "core/world_state.h"
#include "counting_allocator.h"
#include "hud/overlay.h"
#include "hud/status_bar.h"
#include "hud/toast.h"
#include "sim/toast.h"
#include "world/level.h"

namespace tavik {
namespace {

// Draws the overlay, the status bar and the pause menu from one static world while the allocation
// counter is armed. The level and the HUD state are set up before arming, so only the toast and
// the drawing are counted.
WorldState gHudWorld;

constexpr Cp1251Text kToast("ДВЕРЬ ОТКРЫТА");

TEST(HudAllocationTest, EveryScreenDrawsWithoutAllocating) {
  WorldState& w = gHudWorld;
  BuildDefaultLevel(w);
  w.Screen.DebugHud = 1;
  w.Transition.CannotLoadTimer = 10;
  w.Player.Keys = 2;
  w.Player.DamageFlashTimer = 6;
  w.Player.Dead = 1;
  w.Screen.Paused = 1;

  test::ArmAllocationCounter();
  ShowToast(w, kToast.c_str(), 50, 0x00FF00);
  // Four weapon values, -1 included, times the flash off and on make eight rounds of all three
  // screens.
  for (int32_t weapon = -1; weapon <= 2; ++weapon) {
    for (int32_t flash = 0; flash <= 1; ++flash) {
      w.Weapons.CurrentWeapon = static_cast<Weapon>(weapon);
      w.Weapons.MuzzleFlashTimer = flash * 5;
      DrawInfoOverlay(w.Frame, HudInputsOf(w));
      DrawStatusBar(w.Frame, HudInputsOf(w));
      DrawPauseMenu(w.Frame, HudInputsOf(w));
    }
  }
  // Counting stops before the expectation, so that the test framework's own allocations stay out.
  test::AllocationCount count = test::DisarmAllocationCounter();
  EXPECT_EQ(count.Calls, 0) << "the HUD allocated; the first call asked for " << count.FirstSize << " bytes";
}

}  // namespace
}  // namespace tavik
