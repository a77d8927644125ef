// The fuzz targets' own reading of the input rules, held against answers worked out by hand, so that a target
// cannot agree with a parser by sharing its mistake.
#include "oracles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavik::fuzz {
namespace {

// Passes the length explicitly, so that texts with a NUL inside reach the oracle whole.
int32_t Settings(const std::string& text) {
  return ExpectedSettingsWeapons(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(FuzzOracles, SettingsWords) {
  EXPECT_EQ(Settings("GameMode=1\nShowWeapons=0"), 0);
  EXPECT_EQ(Settings("gamemode=0"), 0);
  EXPECT_EQ(Settings("GameMode=10"), 1);
  EXPECT_EQ(Settings("ShowWeapons=1"), -1);
  EXPECT_EQ(Settings(""), -1);
  EXPECT_EQ(Settings(std::string(1013, ' ') + "GameMode=0"), 0);   // ends at byte 1023
  // One space more than the case above: the 0 falls on byte 1024, and the remaining "GameMode="
  // asks for nothing.
  EXPECT_EQ(Settings(std::string(1014, ' ') + "GameMode=0"), -1);  // its last byte is not read
  EXPECT_EQ(Settings(std::string("x\0GameMode=0", 12)), -1);
}

TEST(FuzzOracles, FirstArgumentAndSwitches) {
  struct Case {
    std::string Line;
    std::string Argument;
  };
  // The cases cover both forms of program name, blanks before the argument, refused dashes, the
  // 258-character limit and a quote that ends an unquoted argument early.
  const std::vector<Case> cases = {
      {"tavik", ""},
      {"tavik level.dat action", "level.dat"},
      {"\"C:\\My Games\\tavik.exe\" \"my level.dat\"", "my level.dat"},
      {"\"tavik level.dat", ""},
      {"tavik\tlevel.dat", ""},
      {"tavik \t level.dat", "level.dat"},
      {"tavik -x", ""},
      {"tavik --PREVIEW:block", ""},
      {"tavik --preview:block", "--preview:block"},
      {"tavik " + std::string(258, 'a'), std::string(258, 'a')},
      {"tavik " + std::string(259, 'a'), ""},
      {"tavik lev\"el.dat", "lev"},
  };
  // The line is printed on a failure, since the loop alone would not tell which case broke.
  for (const Case& c : cases) EXPECT_EQ(ExpectedLevelArgument(c.Line), c.Argument) << c.Line;

  EXPECT_EQ(ExpectedWeaponSwitch("tavik noweapons action"), 1);
  EXPECT_EQ(ExpectedWeaponSwitch("tavik ACTION adventure"), 1);
  EXPECT_EQ(ExpectedWeaponSwitch("/home/x/tavik Adventure.dat"), 0);
  EXPECT_EQ(ExpectedWeaponSwitch("tavik level.dat"), -1);
  // The value before is 1 here, so the 0 can only come from clean-hud overriding debug-hud.
  EXPECT_EQ(ExpectedDebugHud("tavik debug-hud clean-hud", 1), 0);
  EXPECT_EQ(ExpectedDebugHud("tavik Debug-HUD", 0), 1);
  EXPECT_EQ(ExpectedDebugHud("tavik", 1), 1);
}

TEST(FuzzOracles, WholePacks) {
  // Despite its name, texels is a number of bytes, 65536 for each texture. The version's high byte
  // is fixed at 0, so only versions up to 255 can be built.
  auto pack = [](uint16_t version, uint16_t count, size_t texels) {
    std::vector<uint8_t> bytes = {'T',
                                  'V',
                                  'T',
                                  'X',
                                  static_cast<uint8_t>(version),
                                  0,
                                  static_cast<uint8_t>(count),
                                  static_cast<uint8_t>(count >> 8)};
    bytes.resize(8 + texels, 0);
    return bytes;
  };
  const auto one = pack(1, 1, 65536);
  EXPECT_TRUE(IsWholePack(one.data(), one.size()));
  const auto sixteen = pack(1, 16, 16 * 65536);
  EXPECT_TRUE(IsWholePack(sixteen.data(), sixteen.size()));
  // Each pack misses in one respect. The one with 17 textures has the size that fits its count, so
  // only the upper limit can refuse it; the last three have valid headers and sizes that are one
  // byte short, one byte long and a whole texture short.
  for (const auto& bad : {pack(1, 0, 0), pack(1, 17, 17 * 65536), pack(2, 1, 65536), pack(1, 1, 65535),
                          pack(1, 1, 65537), pack(1, 2, 65536)}) {
    EXPECT_FALSE(IsWholePack(bad.data(), bad.size()));
  }
}

}  // namespace
}  // namespace tavik::fuzz
