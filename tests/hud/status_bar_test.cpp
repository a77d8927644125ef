// The status bar's three groups: the weapon HUD (the weapon in hand and the crosshair by what a player sees of them,
// the counters and the weapon box row for row), the damage border and the death banner.
#include "hud/status_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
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
  // What the weapon view shows: the weapon in hand as drawn alone with this muzzle flash, and the crosshair.
  Weapon Shown = Weapon::Pistol;
  int32_t Flash = 0;
  bool Crosshair = true;
};

// The player starts with the pistol, 100 of 100 health, 50 rounds and no keys.
const Case kCases[] = {
    {"pistol at rest", [](WorldState&) {},
     [] {
       return test::Concat({Counters(100, kFullGreen, 50, 0), PistolBox()});
     }},
    {"health 31: 14.88 drops to 14, green", [](WorldState& w) { w.Player.Health = 31; },
     [] {
       return test::Concat({Counters(31, {14, 0x00CC33}, 50, 0), PistolBox()});
     }},
    {"health 30: 14 pixels, red", [](WorldState& w) { w.Player.Health = 30; },
     [] {
       return test::Concat({Counters(30, {14, 0xFF2222}, 50, 0), PistolBox()});
     }},
    {"health 2: the bar drops to nothing", [](WorldState& w) { w.Player.Health = 2; },
     [] {
       return test::Concat({Counters(2, {0, 0}, 50, 0), PistolBox()});
     }},
    {"health 0: the number 0 and an empty bar", [](WorldState& w) { w.Player.Health = 0; },
     [] {
       return test::Concat({Counters(0, {0, 0}, 50, 0), PistolBox()});
     }},
    {"max health 0 counts as 100",
     [](WorldState& w) {
       w.Player.MaxHealth = 0;
       w.Player.Health = 50;
     },
     [] {
       return test::Concat({Counters(50, {24, 0x00CC33}, 50, 0), PistolBox()});
     }},
    {"health above its maximum: the bar stops at 48",
     [](WorldState& w) {
       w.Player.MaxHealth = 50;
       w.Player.Health = 80;
     },
     [] {
       return test::Concat({Counters(80, kFullGreen, 50, 0), PistolBox()});
     }},
    {"keys 3 and ammo 0",
     [](WorldState& w) {
       w.Player.Keys = 3;
       w.Player.Ammo = 0;
     },
     [] {
       return test::Concat({Counters(100, kFullGreen, 0, 3), PistolBox()});
     }},
    {"debug HUD shows the score",
     [](WorldState& w) {
       w.Screen.DebugHud = 1;
       w.Player.Score = 1250;
     },
     [] {
       return test::Concat({Counters(100, kFullGreen, 50, 0), Score(1250), PistolBox()});
     }},
    {"pistol firing: flash, gun 3 lower", [](WorldState& w) { w.Weapons.MuzzleFlashTimer = 5; },
     [] {
       return test::Concat({Counters(100, kFullGreen, 50, 0), PistolBox()});
     },
     Weapon::Pistol, 5},
    {"knife at rest", [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::Knife; },
     [] {
       return test::Concat({Counters(100, kFullGreen, 50, 0), WeaponBox("KNIFE", 0x00FFFF, 0)});
     },
     Weapon::Knife},
    {"knife thrust lifts by 12, no flash",
     [](WorldState& w) {
       w.Weapons.CurrentWeapon = Weapon::Knife;
       w.Weapons.MuzzleFlashTimer = 3;
     },
     [] {
       return test::Concat({Counters(100, kFullGreen, 50, 0), WeaponBox("KNIFE", 0x00FFFF, 0)});
     },
     Weapon::Knife, 3},
    {"shotgun at rest; the first slot mark covers its N",
     [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::Shotgun; },
     [] {
       return test::Concat({Counters(100, kFullGreen, 50, 0), WeaponBox("SHOTGUN", 0xFFAA00, 2)});
     },
     Weapon::Shotgun},
    {"shotgun firing: flash, gun 4 lower",
     [](WorldState& w) {
       w.Weapons.CurrentWeapon = Weapon::Shotgun;
       w.Weapons.MuzzleFlashTimer = 7;
     },
     [] {
       return test::Concat({Counters(100, kFullGreen, 50, 0), WeaponBox("SHOTGUN", 0xFFAA00, 2)});
     },
     Weapon::Shotgun, 7},
    {"crosshair off", [](WorldState& w) { w.Weapons.CrosshairOn = 0; },
     [] {
       return test::Concat({Counters(100, kFullGreen, 50, 0), PistolBox()});
     },
     Weapon::Pistol, 0, false},
    {"the killing blow: border and banner over the weapon HUD",
     [](WorldState& w) {
       w.Player.Health = 0;
       w.Player.Dead = 1;
       w.Player.DamageFlashTimer = 6;
     },
     [] {
       return test::Concat({Counters(0, {0, 0}, 50, 0), PistolBox(), Border(), Banner()});
     }},
    {"hurt, still alive: the border alone over the HUD",
     [](WorldState& w) {
       w.Player.Health = 92;
       w.Player.DamageFlashTimer = 1;
     },
     [] {
       return test::Concat({Counters(92, {44, 0x00CC33}, 50, 0), PistolBox(), Border()});
     }},
    {"no weapon in hand: nothing", [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::None; },
     [] { return DrawTable{}; }, Weapon::None, 0, false},
    {"weapons disabled: only border and banner",
     [](WorldState& w) {
       w.Weapons.WeaponsEnabled = 0;
       w.Player.Dead = 1;
       w.Player.DamageFlashTimer = 8;
     },
     [] {
       return test::Concat({Border(), Banner()});
     },
     Weapon::None, 0, false},
    {"weapon mode off: only the banner",
     [](WorldState& w) {
       w.Weapons.WeaponMode = 0;
       w.Player.Dead = 1;
     },
     [] { return Banner(); }, Weapon::None, 0, false},
};

// Where the weapon in hand and its flash are drawn, and the crosshair: the cases below leave these to the
// properties further down and compare the rest of the frame row for row.
bool InWeaponView(int32_t x, int32_t y) {
  return (x >= 140 && x < 180 && y >= 150) || (x >= 156 && x < 165 && y >= 116 && y < 125);
}

// The expected frame with the weapon view taken from the actual one, so that only the rest is compared.
const FrameBuffer& OutsideWeaponView(const FrameBuffer& actual, const FrameBuffer& expected) {
  static FrameBuffer merged;
  for (int32_t i = 0; i < kPixelCount; ++i) {
    merged.Pixels[i] = InWeaponView(i % kScreenWidth, i / kScreenWidth) ? actual.Pixels[i] : expected.Pixels[i];
  }
  return merged;
}

// What a player sees of the weapon in hand: the pixels the status bar drew in the weapon view, by position.
using Picture = std::map<std::pair<int32_t, int32_t>, uint32_t>;

Picture WeaponPicture(Weapon weapon, int32_t muzzleFlash) {
  auto w = test::MakeWorld();
  w->Weapons.CurrentWeapon = weapon;
  w->Weapons.MuzzleFlashTimer = muzzleFlash;
  w->Weapons.CrosshairOn = 0;
  test::PaintBackground(*w);
  auto background = std::make_unique<FrameBuffer>(w->Frame);
  DrawStatusBar(w->Frame, HudInputsOf(*w));
  Picture picture;
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      const int32_t i = y * kScreenWidth + x;
      if (InWeaponView(x, y) && w->Frame.Pixels[i] != background->Pixels[i]) picture[{x, y}] = w->Frame.Pixels[i];
    }
  }
  return picture;
}

class StatusBarTest : public test::WorldTest, public ::testing::WithParamInterface<Case> {
 protected:
  test::TableFrame table;
};

TEST_P(StatusBarTest, DrawsItsTableRowForRow) {
  const Case& c = GetParam();
  c.Set(W());
  test::PaintBackground(W());
  auto background = std::make_unique<FrameBuffer>(W().Frame);
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(W().Frame, OutsideWeaponView(W().Frame, table.Draw(c.Expected()))));
  // The weapon view shows the weapon in hand as it is drawn alone, whatever the rest of the player's records say;
  // the rows the damage border may cover are left out.
  const Picture alone = c.Shown == Weapon::None ? Picture{} : WeaponPicture(c.Shown, c.Flash);
  for (int32_t y = 150; y < kScreenHeight - 3; ++y) {
    for (int32_t x = 140; x < 180; ++x) {
      auto drawn = alone.find({x, y});
      const uint32_t expected = drawn != alone.end() ? drawn->second : background->Pixels[y * kScreenWidth + x];
      ASSERT_EQ(W().Frame.Pixels[y * kScreenWidth + x], expected) << x << "," << y;
    }
  }
  // The death banner lies over the centre of the view.
  if (W().Player.Dead == 0) {
    const uint32_t centre = W().Frame.Pixels[120 * kScreenWidth + 160];
    EXPECT_EQ(centre, c.Crosshair ? 0x00FF00u : background->Pixels[120 * kScreenWidth + 160]);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusBarTest, ::testing::ValuesIn(kCases), [](const auto& test) {
  std::string name;
  for (const char* c = test.param.Name; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// The helper that decides these cases must notice a single wrong row, and a weapon view drawn at all.
TEST_F(StatusBarTest, TableHelperNoticesOneWrongRow) {
  test::PaintBackground(W());
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  DrawTable wrong = test::Concat({Counters(100, kFullGreen, 50, 0), PistolBox()});
  wrong[0] = Text(8, 8, "HP:", 0x00FE00);  // the label one shade off
  EXPECT_FALSE(test::FramesEqual(W().Frame, OutsideWeaponView(W().Frame, table.Draw(wrong))));
  // The bar's frame drawn before its background is covered by it: the order of overlapping rows counts.
  DrawTable swapped = test::Concat({Counters(100, kFullGreen, 50, 0), PistolBox()});
  std::swap(swapped[2], swapped[3]);
  EXPECT_FALSE(test::FramesEqual(W().Frame, OutsideWeaponView(W().Frame, table.Draw(swapped))));
  // Where the weapon view lies the frame is the one drawn, not the table's.
  EXPECT_TRUE(InWeaponView(160, 200) && InWeaponView(160, 120) && !InWeaponView(160, 100) && !InWeaponView(34, 8));
}

bool IsFlashColour(uint32_t colour) { return colour == 0xFFFF00 || colour == 0xFFAA00 || colour == 0xFFFFFF; }

TEST(WeaponViewTest, EachWeaponIsAPictureOfItsOwnInTheLowerMiddle) {
  const Picture knife = WeaponPicture(Weapon::Knife, 0);
  const Picture pistol = WeaponPicture(Weapon::Pistol, 0);
  const Picture shotgun = WeaponPicture(Weapon::Shotgun, 0);
  for (const Picture* p : {&knife, &pistol, &shotgun}) {
    ASSERT_GT(p->size(), 100u);
    // Below the crosshair, clear of the counters at the top and the weapon box at the right.
    for (const auto& [at, colour] : *p) EXPECT_GE(at.second, 150) << at.first << "," << at.second;
  }
  EXPECT_NE(knife, pistol);
  EXPECT_NE(pistol, shotgun);
  EXPECT_NE(shotgun, knife);
  EXPECT_TRUE(WeaponPicture(Weapon::None, 0).empty());
}

// Firing moves the weapon as a whole (the guns recoil down, the knife thrusts up) and lights a flash above each
// gun: every pixel of the firing picture is the resting picture moved, a flash pixel above the gun, or a row the
// rest had below the screen's edge.
TEST(WeaponViewTest, FiringMovesTheWeaponAndFlashesOverTheGuns) {
  struct FiringCase {
    const char* name;
    Weapon weapon;
    int32_t timer, rows;
    bool flash;
  } cases[] = {{"pistol", Weapon::Pistol, 5, 3, true},
               {"shotgun", Weapon::Shotgun, 7, 4, true},
               {"knife", Weapon::Knife, 3, -12, false}};
  for (const FiringCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture rest = WeaponPicture(c.weapon, 0);
    const Picture firing = WeaponPicture(c.weapon, c.timer);
    int32_t restTop = kScreenHeight;
    for (const auto& [at, colour] : rest) restTop = std::min(restTop, at.second);
    int32_t moved = 0;
    for (const auto& [at, colour] : rest) {
      const int32_t y = at.second + c.rows;
      if (y >= kScreenHeight) continue;
      auto found = firing.find({at.first, y});
      ASSERT_NE(found, firing.end()) << at.first << "," << y;
      EXPECT_EQ(found->second, colour) << at.first << "," << y;
      ++moved;
    }
    EXPECT_GT(moved, 100);
    int32_t flash = 0;
    for (const auto& [at, colour] : firing) {
      if (rest.count({at.first, at.second - c.rows}) != 0) continue;
      if (at.second >= kScreenHeight + c.rows) continue;  // brought up from below the edge
      EXPECT_TRUE(c.flash) << "a pixel at " << at.first << "," << at.second << " the knife has no reason for";
      EXPECT_TRUE(IsFlashColour(colour)) << at.first << "," << at.second;
      EXPECT_LT(at.second, restTop + c.rows) << "the flash lies above the gun";
      ++flash;
    }
    if (c.flash) {
      EXPECT_GT(flash, 20);
    }
  }
}

TEST(WeaponViewTest, TheCrosshairMarksTheCentreOfTheView) {
  for (int32_t on : {1, 0}) {
    SCOPED_TRACE(on);
    auto w = test::MakeWorld();
    w->Weapons.CrosshairOn = on;
    test::PaintBackground(*w);
    auto background = std::make_unique<FrameBuffer>(w->Frame);
    DrawStatusBar(w->Frame, HudInputsOf(*w));
    auto at = [&](int32_t x, int32_t y) { return w->Frame.Pixels[y * kScreenWidth + x]; };
    auto was = [&](int32_t x, int32_t y) { return background->Pixels[y * kScreenWidth + x]; };
    for (int32_t d = -4; d <= 4; ++d) {
      if (d == 0) continue;
      EXPECT_EQ(at(160 + d, 120), on != 0 ? 0xFFFFFFu : was(160 + d, 120)) << d;
      EXPECT_EQ(at(160, 120 + d), on != 0 ? 0xFFFFFFu : was(160, 120 + d)) << d;
    }
    EXPECT_EQ(at(160, 120), on != 0 ? 0x00FF00u : was(160, 120));
    // Nothing more: the diagonal neighbours and one past each arm are the background's.
    for (auto [x, y] : {std::pair{159, 119}, {161, 121}, {155, 120}, {165, 120}, {160, 115}, {160, 125}}) {
      EXPECT_EQ(at(x, y), was(x, y)) << x << "," << y;
    }
  }
}

// Death freezes the world, so the timer of the killing blow's border stands still until the restart clears it.
TEST_F(StatusBarTest, KillingBlowKeepsTheBorderUntilRestart) {
  W().Player.Health = 0;
  W().Player.Dead = 1;
  W().Player.DamageFlashTimer = 6;
  for (int32_t i = 0; i < 120; ++i) test::Tick(W());
  test::PaintBackground(W());
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(
      W().Frame, OutsideWeaponView(W().Frame, table.Draw(test::Concat(
                                                  {Counters(0, {0, 0}, 50, 0), PistolBox(), Border(), Banner()})))));
  ASSERT_TRUE(RestartLevel(W()));
  test::PaintBackground(W());
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(
      W().Frame,
      OutsideWeaponView(W().Frame, table.Draw(test::Concat({Counters(100, kFullGreen, 50, 0), PistolBox()})))));
}

}  // namespace
}  // namespace tavik
