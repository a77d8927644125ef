// Fuzz target: ReadProjectSettings on arbitrary bytes served as "project.tavikproj".
//
// The words are looked for in the first 1023 bytes up to the first NUL, ignoring ASCII case; the result must be
// the weapons-off set, the weapons-on set, or no change at all, and nothing but the weapon record may change.
#include <cstring>

#include "app/options.h"
#include "fuzz_checks.h"
#include "oracles.h"
#include "test_platform.h"

namespace {

using namespace tavik;

WorldState gWorld;

// Neither fixed set, so that "no change" can be told from both.
WeaponState Unset() {
  WeaponState weapons;
  weapons.WeaponsEnabled = 1;
  weapons.WeaponMode = 0;
  weapons.CrosshairOn = 1;
  weapons.CurrentWeapon = Weapon::Knife;
  return weapons;
}

bool SameWeapons(const WeaponState& a, const WeaponState& b) {
  return a.WeaponsEnabled == b.WeaponsEnabled && a.WeaponMode == b.WeaponMode && a.CrosshairOn == b.CrosshairOn &&
         a.CurrentWeapon == b.CurrentWeapon && a.Cooldown == b.Cooldown && a.MuzzleFlashTimer == b.MuzzleFlashTimer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorldState& w = gWorld;
  w.Weapons = Unset();
  w.Screen = ScreenState{};
  w.Argument.Text[0] = 'x';
  w.Argument.Text[1] = 0;
  w.Options = PlayerOptions{};
  w.Texts = HudTexts{};
  test::ForgetMemoryFiles();
  test::ServeMemoryFile("project.tavikproj", data, static_cast<uint32_t>(size));
  ReadProjectSettings(w);
  if (test::MemoryFilesOpen() != 0) fuzz::Fail("settings", "the file is closed when the reader returns");

  WeaponState expected = Unset();
  const int32_t weapons = fuzz::ExpectedSettingsWeapons(data, size);
  const bool on = weapons == 1;
  if (weapons != -1) {
    expected.WeaponsEnabled = on ? 1 : 0;
    expected.WeaponMode = on ? 1 : 0;
    expected.CrosshairOn = on ? 1 : 0;
    expected.CurrentWeapon = on ? Weapon::Pistol : Weapon::None;
  }
  if (!SameWeapons(w.Weapons, expected)) fuzz::Fail("settings", "the words found decide the weapons, as listed");
  ScreenState screen;
  if (w.Screen.DebugHud != screen.DebugHud || w.Screen.Paused != screen.Paused ||
      std::strcmp(w.Argument.Text, "x") != 0) {
    fuzz::Fail("settings", "the settings file touches nothing but the weapons");
  }
  const PlayerOptions& options = w.Options;
  if (options.Volume < 0 || options.Volume > kVolumeMax || options.MusicVolume < 0 ||
      options.MusicVolume > kVolumeMax || options.MouseSpeed < kMouseSpeedMin || options.MouseSpeed > kMouseSpeedMax ||
      (options.MouseTurning != 0 && options.MouseTurning != 1) || (w.Texts.English != 0 && w.Texts.English != 1)) {
    fuzz::Fail("settings", "the player's settings stay within their ranges");
  }
  return 0;
}
