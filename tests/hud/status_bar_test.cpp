// The status bar's three groups drawn row for row: weapon HUD, damage border, death banner.
#include "hud/status_bar.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

#include "app/compose.h"
#include "core/cp1251.h"
#include "draw_table.h"
#include "sim/game_tick.h"
#include "sim/transition.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::DrawTable;
using test::Fill;
using test::Number;
using test::Outline;
using test::Text;

constexpr Cp1251Text kDeathText("ВЫ ПОГИБЛИ! НАЖМИТЕ [R]");

DrawTable Crosshair() {
  return {Fill(156, 120, 9, 1, 0xFFFFFF), Fill(160, 116, 1, 9, 0xFFFFFF), Fill(160, 120, 1, 1, 0x00FF00)};
}

DrawTable Knife(int32_t e) {
  return {Fill(166, e, 6, 26, 0xD0D0D0),    Fill(168, e, 2, 26, 0xFFFFFF),      Fill(167, e - 4, 4, 4, 0xB0B0B0),
          Fill(168, e - 7, 2, 3, 0xE0E0E0), Fill(160, e + 26, 18, 5, 0xD4AF37), Fill(164, e + 31, 10, 22, 0x502A10)};
}

DrawTable PistolFlash() {
  return {Fill(157, 165, 7, 18, 0xFFFF00), Fill(152, 170, 17, 8, 0xFFAA00), Fill(158, 168, 5, 12, 0xFFFFFF)};
}

DrawTable Pistol(int32_t e) {
  return {Fill(154, e, 13, 28, 0x3A3A3A), Fill(156, e, 9, 28, 0x555555), Fill(158, e, 5, 28, 0x777777),
          Fill(150, e + 24, 21, 24, 0x252525), Fill(152, e + 26, 17, 22, 0x453020)};
}

DrawTable ShotgunFlash() {
  return {Fill(146, 155, 28, 22, 0xFFAA00), Fill(150, 158, 20, 16, 0xFFFF00), Fill(154, 162, 12, 10, 0xFFFFFF)};
}

DrawTable Shotgun(int32_t e) {
  return {Fill(148, e, 10, 32, 0x2B2B2B),     Fill(150, e, 6, 32, 0x484848), Fill(162, e, 10, 32, 0x2B2B2B),
          Fill(164, e, 6, 32, 0x484848),      Fill(158, e, 4, 32, 0x222222), Fill(144, e + 20, 32, 18, 0x603818),
          Fill(146, e + 20, 28, 14, 0x7A4820)};
}

// The bar's fill (width, colour) is given by the case, worked out by hand, so the table does not restate the rule.
struct Bar {
  int32_t Width;
  uint32_t Colour;
};

DrawTable Counters(uint32_t health, Bar bar, uint32_t ammo, uint32_t keys) {
  DrawTable t = {Text(8, 8, "HP:", 0x00FF00), Number(34, 8, health, 0xFFFFFF), Fill(66, 8, 50, 8, 0x441010),
                 Outline(66, 8, 50, 8, 0xFFFFFF)};
  if (bar.Width > 0) t.push_back(Fill(67, 9, bar.Width, 6, bar.Colour));
  t.push_back(Text(126, 8, "AMMO:", 0xFFFF00));
  t.push_back(Number(168, 8, ammo, 0xFFFF00));
  if (keys > 0) {
    t.push_back(Text(204, 8, "KEY:", 0xFF00FF));
    t.push_back(Number(238, 8, keys, 0xFF00FF));
  }
  return t;
}

DrawTable Score(uint32_t score) { return {Text(8, 20, "SCORE:", 0x00FFFF), Number(58, 20, score, 0x00FFFF)}; }

DrawTable WeaponBox(const char* name, uint32_t colour, int32_t slot) {
  return {Fill(228, 222, 88, 14, 0x141414),
          Outline(228, 222, 88, 14, 0x444444),
          Text(233, 225, name, colour),
          Outline(287, 225, 6, 8, 0x555555),
          Outline(295, 225, 6, 8, 0x555555),
          Outline(303, 225, 6, 8, 0x555555),
          Outline(287 + 8 * slot, 225, 6, 8, 0xFFFF00)};
}

DrawTable Border() {
  return {Fill(0, 0, 320, 3, 0xFF0000), Fill(0, 237, 320, 3, 0xFF0000), Fill(0, 0, 3, 240, 0xFF0000),
          Fill(317, 0, 3, 240, 0xFF0000)};
}

DrawTable Banner() {
  return {Fill(20, 95, 280, 50, 0x880000), Outline(20, 95, 280, 50, 0xFFFFFF),
          Text(32, 114, kDeathText.c_str(), 0xFFFF00)};
}

const Bar kFullGreen{48, 0x00CC33};
DrawTable PistolBox() { return WeaponBox("PISTOL", 0xFFFF00, 1); }

struct Case {
  const char* Name;
  void (*Set)(WorldState&);
  DrawTable (*Expected)();
};

// The player starts with the pistol, 100 of 100 health, 50 rounds and no keys.
const Case kCases[] = {
    {"pistol at rest", [](WorldState&) {},
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(100, kFullGreen, 50, 0), PistolBox()});
     }},
    {"health 31: 14.88 drops to 14, green", [](WorldState& w) { w.Player.Health = 31; },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(31, {14, 0x00CC33}, 50, 0), PistolBox()});
     }},
    {"health 30: 14 pixels, red", [](WorldState& w) { w.Player.Health = 30; },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(30, {14, 0xFF2222}, 50, 0), PistolBox()});
     }},
    {"health 2: the bar drops to nothing", [](WorldState& w) { w.Player.Health = 2; },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(2, {0, 0}, 50, 0), PistolBox()});
     }},
    {"health 0: the number 0 and an empty bar", [](WorldState& w) { w.Player.Health = 0; },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(0, {0, 0}, 50, 0), PistolBox()});
     }},
    {"max health 0 counts as 100",
     [](WorldState& w) {
       w.Player.MaxHealth = 0;
       w.Player.Health = 50;
     },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(50, {24, 0x00CC33}, 50, 0), PistolBox()});
     }},
    {"health above its maximum: the bar stops at 48",
     [](WorldState& w) {
       w.Player.MaxHealth = 50;
       w.Player.Health = 80;
     },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(80, kFullGreen, 50, 0), PistolBox()});
     }},
    {"keys 3 and ammo 0",
     [](WorldState& w) {
       w.Player.Keys = 3;
       w.Player.Ammo = 0;
     },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(100, kFullGreen, 0, 3), PistolBox()});
     }},
    {"debug HUD shows the score",
     [](WorldState& w) {
       w.Screen.DebugHud = 1;
       w.Player.Score = 1250;
     },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(100, kFullGreen, 50, 0), Score(1250), PistolBox()});
     }},
    {"pistol firing: flash, gun 3 lower", [](WorldState& w) { w.Weapons.MuzzleFlashTimer = 5; },
     [] {
       return test::Concat({Crosshair(), PistolFlash(), Pistol(195), Counters(100, kFullGreen, 50, 0), PistolBox()});
     }},
    {"knife at rest", [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::Knife; },
     [] {
       return test::Concat(
           {Crosshair(), Knife(190), Counters(100, kFullGreen, 50, 0), WeaponBox("KNIFE", 0x00FFFF, 0)});
     }},
    {"knife thrust lifts by 12, no flash",
     [](WorldState& w) {
       w.Weapons.CurrentWeapon = Weapon::Knife;
       w.Weapons.MuzzleFlashTimer = 3;
     },
     [] {
       return test::Concat(
           {Crosshair(), Knife(178), Counters(100, kFullGreen, 50, 0), WeaponBox("KNIFE", 0x00FFFF, 0)});
     }},
    {"shotgun at rest; the first slot mark covers its N",
     [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::Shotgun; },
     [] {
       return test::Concat(
           {Crosshair(), Shotgun(188), Counters(100, kFullGreen, 50, 0), WeaponBox("SHOTGUN", 0xFFAA00, 2)});
     }},
    {"shotgun firing: flash, gun 4 lower",
     [](WorldState& w) {
       w.Weapons.CurrentWeapon = Weapon::Shotgun;
       w.Weapons.MuzzleFlashTimer = 7;
     },
     [] {
       return test::Concat({Crosshair(), ShotgunFlash(), Shotgun(192), Counters(100, kFullGreen, 50, 0),
                            WeaponBox("SHOTGUN", 0xFFAA00, 2)});
     }},
    {"crosshair off", [](WorldState& w) { w.Weapons.CrosshairOn = 0; },
     [] {
       return test::Concat({Pistol(192), Counters(100, kFullGreen, 50, 0), PistolBox()});
     }},
    {"the killing blow: border and banner over the weapon HUD",
     [](WorldState& w) {
       w.Player.Health = 0;
       w.Player.Dead = 1;
       w.Player.DamageFlashTimer = 6;
     },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(0, {0, 0}, 50, 0), PistolBox(), Border(), Banner()});
     }},
    {"hurt, still alive: the border alone over the HUD",
     [](WorldState& w) {
       w.Player.Health = 92;
       w.Player.DamageFlashTimer = 1;
     },
     [] {
       return test::Concat({Crosshair(), Pistol(192), Counters(92, {44, 0x00CC33}, 50, 0), PistolBox(), Border()});
     }},
    {"no weapon in hand: nothing", [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::None; },
     [] { return DrawTable{}; }},
    {"weapons disabled: only border and banner",
     [](WorldState& w) {
       w.Weapons.WeaponsEnabled = 0;
       w.Player.Dead = 1;
       w.Player.DamageFlashTimer = 8;
     },
     [] {
       return test::Concat({Border(), Banner()});
     }},
    {"weapon mode off: only the banner",
     [](WorldState& w) {
       w.Weapons.WeaponMode = 0;
       w.Player.Dead = 1;
     },
     [] { return Banner(); }},
};

class StatusBarTest : public test::WorldTest, public ::testing::WithParamInterface<Case> {
 protected:
  test::TableFrame table;
};

TEST_P(StatusBarTest, DrawsItsTableRowForRow) {
  GetParam().Set(W());
  test::PaintBackground(W());
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(W().Frame, table.Draw(GetParam().Expected())));
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusBarTest, ::testing::ValuesIn(kCases), [](const auto& test) {
  std::string name;
  for (const char* c = test.param.Name; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// The helper that decides these cases must notice a single wrong row.
TEST_F(StatusBarTest, TableHelperNoticesOneWrongRow) {
  test::PaintBackground(W());
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  DrawTable wrong = test::Concat({Crosshair(), Pistol(192), Counters(100, kFullGreen, 50, 0), PistolBox()});
  wrong[2] = Fill(160, 120, 1, 1, 0x00FE00);  // the centre dot one shade off
  EXPECT_FALSE(test::FramesEqual(W().Frame, table.Draw(wrong)));
  // The bar's frame drawn before its background is covered by it: the order of overlapping rows counts.
  DrawTable swapped = test::Concat({Crosshair(), Pistol(192), Counters(100, kFullGreen, 50, 0), PistolBox()});
  std::swap(swapped[10], swapped[11]);
  EXPECT_FALSE(test::FramesEqual(W().Frame, table.Draw(swapped)));
}

// Death freezes the world, so the timer of the killing blow's border stands still until the restart clears it.
TEST_F(StatusBarTest, KillingBlowKeepsTheBorderUntilRestart) {
  W().Player.Health = 0;
  W().Player.Dead = 1;
  W().Player.DamageFlashTimer = 6;
  for (int32_t i = 0; i < 120; ++i) test::Tick(W());
  test::PaintBackground(W());
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(
      test::FramesEqual(W().Frame, table.Draw(test::Concat({Crosshair(), Pistol(192), Counters(0, {0, 0}, 50, 0),
                                                            PistolBox(), Border(), Banner()}))));
  ASSERT_TRUE(RestartLevel(W()));
  test::PaintBackground(W());
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(
      W().Frame, table.Draw(test::Concat({Crosshair(), Pistol(192), Counters(100, kFullGreen, 50, 0), PistolBox()}))));
}

}  // namespace
}  // namespace tavik
