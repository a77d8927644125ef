// Fuzz target: ParseCommandLine on an arbitrary joined command line (the bytes up to the first NUL).
//
// The level argument and the switches are worked out again here from the rules, in plain string code, and must
// agree with the parser: the argument is at most 258 characters, NUL-terminated, never a dash word other than the
// preview request, and the later of two contrary switches wins.
#include <cstring>
#include <string>

#include "app/options.h"
#include "fuzz_checks.h"
#include "test_platform.h"

namespace {

using namespace tavik;

WorldState gWorld;
char gLine[8192];

std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
  return text;
}

std::string ExpectedArgument(const std::string& line) {
  size_t p = 0;
  if (!line.empty() && line[0] == '"') {
    size_t close = line.find('"', 1);
    if (close == std::string::npos) return "";
    p = close + 1;
  } else {
    size_t space = line.find(' ');
    if (space == std::string::npos) return "";
    p = space + 1;
  }
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  const bool quoted = p < line.size() && line[p] == '"';
  if (quoted) ++p;
  std::string argument;
  while (p < line.size() && line[p] != '"' && (quoted || (line[p] != ' ' && line[p] != '\t'))) {
    if (argument.size() == 258) return "";
    argument += line[p++];
  }
  if (!argument.empty() && argument[0] == '-' && argument.compare(0, 10, "--preview:") != 0) return "";
  return argument;
}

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
  if (w.Argument.Text != ExpectedArgument(line)) fuzz::Fail("command_line", "the first argument, as the rules take it");

  const std::string lower = Lower(line);
  int32_t weapons = -1;  // -1: untouched, 0: off, 1: on
  if (lower.find("noweapons") != std::string::npos) weapons = 0;
  if (lower.find("adventure") != std::string::npos) weapons = 0;
  if (lower.find("action") != std::string::npos) weapons = 1;
  int32_t hud = hudBefore;
  if (lower.find("debug-hud") != std::string::npos) hud = 1;
  if (lower.find("clean-hud") != std::string::npos) hud = 0;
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
