// Fuzz target: ParseCommandLine on an arbitrary joined command line (the bytes up to the first NUL).
//
// The level argument and the switches are worked out again here from the rules, in plain string code, and must
// agree with the parser: the argument is at most 258 characters, NUL-terminated, never a dash word other than the
// preview request, and the later of two contrary switches wins.
#include <cstring>
#include <string>

#include "app/options.h"
#include "fuzz_checks.h"
#include "oracles.h"
#include "test_platform.h"

namespace {

using namespace tavik;

WorldState gWorld;
char gLine[8192];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= sizeof(gLine)) return -1;
  std::memcpy(gLine, data, size);
  gLine[size] = 0;
  const std::string line(gLine);

  WorldState& w = gWorld;
  // Start from a mixed weapon record and either HUD setting, so that a switch that does nothing shows.
  w.Weapons = WeaponState{};
  w.Weapons.WeaponMode = 0;
  w.Weapons.CurrentWeapon = Weapon::Shotgun;
  const int32_t hudBefore = static_cast<int32_t>(size & 1);
  w.Screen.DebugHud = hudBefore;
  std::memset(w.Argument.Text, 'z', sizeof(w.Argument.Text));
  test::Platform().CommandLine = gLine;
  ParseCommandLine(w);

  if (std::memchr(w.Argument.Text, 0, sizeof(w.Argument.Text)) == nullptr) {
    fuzz::Fail("command_line", "the level argument is NUL-terminated in its buffer");
  }
  if (w.Argument.Text != fuzz::ExpectedLevelArgument(line))
    fuzz::Fail("command_line", "the first argument, as the rules take it");

  const int32_t weapons = fuzz::ExpectedWeaponSwitch(line);
  const int32_t hud = fuzz::ExpectedDebugHud(line, hudBefore);
  const WeaponState& now = w.Weapons;
  const bool weaponsRight =
      weapons == -1 ? (now.WeaponsEnabled == 1 && now.WeaponMode == 0 && now.CurrentWeapon == Weapon::Shotgun &&
                       now.CrosshairOn == 1)
                    : (now.WeaponsEnabled == weapons && now.WeaponMode == weapons && now.CrosshairOn == weapons &&
                       now.CurrentWeapon == (weapons != 0 ? Weapon::Pistol : Weapon::None));
  if (!weaponsRight) fuzz::Fail("command_line", "the last weapon switch in the table's order wins");
  if (w.Screen.DebugHud != hud) fuzz::Fail("command_line", "the later HUD switch wins");
  return 0;
}
