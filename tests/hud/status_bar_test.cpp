// The status bar's three groups, by what a player sees of them: the weapon HUD (the weapon in hand, the crosshair,
// the counters and the weapon box), the damage border and the death banner.
#include "hud/status_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "app/compose.h"
#include "core/cp1251.h"
#include "hud_looks.h"
#include "sim/game_tick.h"
#include "sim/transition.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::AllOf;
using test::Look;

constexpr Cp1251Text kDeathText("ВЫ ПОГИБЛИ! НАЖМИТЕ [R]");

// The bar's fill (width, colour) is given by the case, worked out by hand, so the test does not restate the rule.
struct Bar {
  // In pixels, from 0 to the 48 that fit inside the frame.
  int32_t Width;
  uint32_t Colour;
};
const Bar kFullGreen{48, 0x00CC33};

// What the status bar shows outside the weapon view: the counters along the top (health, its bar, ammo, keys
// when there are any, the score with the debug HUD), the weapon box in the bottom right corner, the damage border
// and the death banner.
struct Shown {
  bool Counters = true;
  uint32_t Health = 100;
  Bar HealthBar = kFullGreen;
  uint32_t Ammo = 50;
  uint32_t Keys = 0;
  int64_t Score = -1;                 // none
  const char* WeaponName = "PISTOL";  // and with it the weapon box; none without
  uint32_t WeaponColour = 0xFFFF00;
  int32_t Slot = 1;
  bool Border = false;
  bool Banner = false;
};

// Health in white after a green label with its bar beside it, ammo in yellow, keys in magenta.
::testing::AssertionResult CountersLook(Look& see, const Shown& s) {
  ::testing::AssertionResult texts =
      AllOf({see.Text(8, 8, "HP:", 0x00FF00), see.Text(34, 8, std::to_string(s.Health), 0xFFFFFF),
             see.Text(126, 8, "AMMO:", 0xFFFF00), see.Text(168, 8, std::to_string(s.Ammo), 0xFFFF00)});
  if (!texts) return texts;
  if (s.Keys > 0) {
    ::testing::AssertionResult keys =
        AllOf({see.Text(204, 8, "KEY:", 0xFF00FF), see.Text(238, 8, std::to_string(s.Keys), 0xFF00FF)});
    if (!keys) return keys;
  }
  if (s.Score >= 0) {
    ::testing::AssertionResult score =
        AllOf({see.Text(8, 20, "SCORE:", 0x00FFFF), see.Text(58, 20, std::to_string(s.Score), 0x00FFFF)});
    if (!score) return score;
  }
  if (s.HealthBar.Width > 0) {
    ::testing::AssertionResult fill = see.Surface({67, 9, s.HealthBar.Width, 6}, s.HealthBar.Colour);
    if (!fill) return fill << " (the health bar)";
  }
  return AllOf({see.Edge({66, 8, 50, 8}, 0xFFFFFF), see.Surface({67, 9, 48, 6}, 0x441010)});
}

// A dark box framed in grey: the weapon's name in its colour, three slot marks with the one in hand in yellow.
::testing::AssertionResult WeaponBoxLooks(Look& see, const Shown& s) {
  ::testing::AssertionResult marks = see.Edge({287 + 8 * s.Slot, 225, 6, 8}, 0xFFFF00);
  for (int32_t slot = 0; slot < 3 && marks; ++slot) marks = see.Edge({287 + 8 * slot, 225, 6, 8}, 0x555555);
  if (!marks) return marks << " (the slot marks)";
  return AllOf({see.Text(233, 225, s.WeaponName, s.WeaponColour), see.Edge({228, 222, 88, 14}, 0x444444),
                see.Surface({229, 223, 86, 12}, 0x141414)});
}

// A red edge three pixels wide all round the screen.
::testing::AssertionResult BorderLooks(Look& see) {
  return AllOf({see.Surface({0, 0, 320, 3}, 0xFF0000), see.Surface({0, 237, 320, 3}, 0xFF0000),
                see.Surface({0, 0, 3, 240}, 0xFF0000), see.Surface({317, 0, 3, 240}, 0xFF0000)});
}

struct Case {
  const char* Name;
  void (*Set)(WorldState&);
  Shown Expected;
  // What the weapon view shows: the weapon in hand as drawn alone with this muzzle flash, and the crosshair.
  Weapon InHand = Weapon::Pistol;
  int32_t Flash = 0;
  bool Crosshair = true;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

const Shown kKnifeBox{.WeaponName = "KNIFE", .WeaponColour = 0x00FFFF, .Slot = 0};
const Shown kShotgunBox{.WeaponName = "SHOTGUN", .WeaponColour = 0xFFAA00, .Slot = 2};

// The player starts with the pistol, 100 of 100 health, 50 rounds and no keys.
const Case kCases[] = {
    {"pistol at rest", [](WorldState&) {}, {}},
    {"health 31: 14.88 drops to 14, green",
     [](WorldState& w) { w.Player.Health = 31; },
     {.Health = 31, .HealthBar = {14, 0x00CC33}}},
    {"health 30: 14 pixels, red",
     [](WorldState& w) { w.Player.Health = 30; },
     {.Health = 30, .HealthBar = {14, 0xFF2222}}},
    {"health 2: the bar drops to nothing",
     [](WorldState& w) { w.Player.Health = 2; },
     {.Health = 2, .HealthBar = {0, 0}}},
    {"health 0: the number 0 and an empty bar",
     [](WorldState& w) { w.Player.Health = 0; },
     {.Health = 0, .HealthBar = {0, 0}}},
    {"max health 0 counts as 100",
     [](WorldState& w) {
       w.Player.MaxHealth = 0;
       w.Player.Health = 50;
     },
     {.Health = 50, .HealthBar = {24, 0x00CC33}}},
    {"health above its maximum: the bar stops at 48",
     [](WorldState& w) {
       w.Player.MaxHealth = 50;
       w.Player.Health = 80;
     },
     {.Health = 80}},
    {"keys 3 and ammo 0",
     [](WorldState& w) {
       w.Player.Keys = 3;
       w.Player.Ammo = 0;
     },
     {.Ammo = 0, .Keys = 3}},
    {"debug HUD shows the score",
     [](WorldState& w) {
       w.Screen.DebugHud = 1;
       w.Player.Score = 1250;
     },
     {.Score = 1250}},
    {"pistol firing: flash, gun 3 lower", [](WorldState& w) { w.Weapons.MuzzleFlashTimer = 5; }, {}, Weapon::Pistol, 5},
    {"knife at rest", [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::Knife; }, kKnifeBox, Weapon::Knife},
    {"knife thrust lifts by 12, no flash",
     [](WorldState& w) {
       w.Weapons.CurrentWeapon = Weapon::Knife;
       w.Weapons.MuzzleFlashTimer = 3;
     },
     kKnifeBox, Weapon::Knife, 3},
    {"shotgun at rest; the first slot mark covers its N",
     [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::Shotgun; }, kShotgunBox, Weapon::Shotgun},
    {"shotgun firing: flash, gun 4 lower",
     [](WorldState& w) {
       w.Weapons.CurrentWeapon = Weapon::Shotgun;
       w.Weapons.MuzzleFlashTimer = 7;
     },
     kShotgunBox, Weapon::Shotgun, 7},
    {"crosshair off", [](WorldState& w) { w.Weapons.CrosshairOn = 0; }, {}, Weapon::Pistol, 0, false},
    {"the killing blow: border and banner over the weapon HUD",
     [](WorldState& w) {
       w.Player.Health = 0;
       w.Player.Dead = 1;
       w.Player.DamageFlashTimer = 6;
     },
     {.Health = 0, .HealthBar = {0, 0}, .Border = true, .Banner = true}},
    {"hurt, still alive: the border alone over the HUD",
     [](WorldState& w) {
       w.Player.Health = 92;
       w.Player.DamageFlashTimer = 1;
     },
     {.Health = 92, .HealthBar = {44, 0x00CC33}, .Border = true}},
    {"no weapon in hand: nothing",
     [](WorldState& w) { w.Weapons.CurrentWeapon = Weapon::None; },
     {.Counters = false, .WeaponName = nullptr},
     Weapon::None,
     0,
     false},
    {"weapons disabled: only border and banner",
     [](WorldState& w) {
       w.Weapons.WeaponsEnabled = 0;
       w.Player.Dead = 1;
       w.Player.DamageFlashTimer = 8;
     },
     {.Counters = false, .WeaponName = nullptr, .Border = true, .Banner = true},
     Weapon::None,
     0,
     false},
    {"weapon mode off: only the banner",
     [](WorldState& w) {
       w.Weapons.WeaponMode = 0;
       w.Player.Dead = 1;
     },
     {.Counters = false, .WeaponName = nullptr, .Banner = true},
     Weapon::None,
     0,
     false},
};

// Where the weapon in hand and its flash are drawn, and the crosshair: the cases below leave these to the
// properties further down and check the rest of the frame by what it shows.
bool InWeaponView(int32_t x, int32_t y) {
  return (x >= 140 && x < 180 && y >= 150) || (x >= 156 && x < 165 && y >= 116 && y < 125);
}

// Everything but the weapon view, top layer first: the banner and border over the rest; nothing else drawn.
::testing::AssertionResult ShowsOutsideWeaponView(const FrameBuffer& frame, const FrameBuffer& before, const Shown& s) {
  Look see(frame, before);
  if (s.Banner) {
    ::testing::AssertionResult banner = test::DeathBannerLooks(see, kDeathText.c_str());
    if (!banner) return banner << " (the death banner)";
  }
  if (s.Border) {
    ::testing::AssertionResult border = BorderLooks(see);
    if (!border) return border << " (the damage border)";
  }
  see.Skip({140, 150, 40, kScreenHeight - 150});
  see.Skip({156, 116, 9, 9});
  if (s.WeaponName != nullptr) {
    ::testing::AssertionResult box = WeaponBoxLooks(see, s);
    if (!box) return box << " (the weapon box)";
  }
  if (s.Counters) {
    ::testing::AssertionResult counters = CountersLook(see, s);
    if (!counters) return counters << " (the counters)";
  }
  return see.RestUntouched();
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

class StatusBarTest : public test::WorldTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StatusBarTest, ShowsWhatThePlayerHas) {
  const Case& c = GetParam();
  c.Set(W());
  test::PaintBackground(W());
  auto background = std::make_unique<FrameBuffer>(W().Frame);
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(ShowsOutsideWeaponView(W().Frame, *background, c.Expected));
  // The weapon view shows the weapon in hand as it is drawn alone, whatever the rest of the player's records say;
  // the rows the damage border may cover are left out.
  const Picture alone = c.InHand == Weapon::None ? Picture{} : WeaponPicture(c.InHand, c.Flash);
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

// Test names may hold letters, digits and underscores, so other characters become underscores. The
// cast matters because isalnum is undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(Cases, StatusBarTest, ::testing::ValuesIn(kCases), [](const auto& test) {
  std::string name;
  for (const char* c = test.param.Name; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// The check that decides these cases must notice a single wrong detail, and leave the weapon view to the rest.
TEST_F(StatusBarTest, TheCheckNoticesOneWrongDetail) {
  const test::Drawn d = test::DrawOver(W(), [](WorldState& w) { DrawStatusBar(w.Frame, HudInputsOf(w)); });
  ASSERT_TRUE(ShowsOutsideWeaponView(*d.Frame, *d.Before, {}));
  const Shown wrong[] = {{.Health = 99},
                         {.HealthBar = {47, 0x00CC33}},
                         {.HealthBar = {48, 0x00CC34}},
                         {.Ammo = 5},
                         {.Keys = 1},
                         {.Score = 0},
                         {.WeaponName = "PISTOI"},
                         {.WeaponColour = 0xFFAA00},
                         {.Slot = 2},
                         {.Counters = false},
                         {.WeaponName = nullptr},
                         {.Border = true}};
  for (const Shown& s : wrong) EXPECT_FALSE(ShowsOutsideWeaponView(*d.Frame, *d.Before, s));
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
  auto statusBar = [](WorldState& w) { DrawStatusBar(w.Frame, HudInputsOf(w)); };
  {
    const test::Drawn d = test::DrawOver(W(), statusBar);
    EXPECT_TRUE(ShowsOutsideWeaponView(*d.Frame, *d.Before,
                                       {.Health = 0, .HealthBar = {0, 0}, .Border = true, .Banner = true}));
  }
  ASSERT_TRUE(RestartLevel(W()));
  const test::Drawn d = test::DrawOver(W(), statusBar);
  EXPECT_TRUE(ShowsOutsideWeaponView(*d.Frame, *d.Before, {}));
}

}  // namespace
}  // namespace tavik
