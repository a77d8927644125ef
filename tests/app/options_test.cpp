// Launch options: the case-insensitive word search, the project settings file and the command line.
#include "app/options.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "level_file_builder.h"
#include "sim/transition.h"
#include "world_fixture.h"

namespace tavik {
namespace {

enum class Weapons { Off, On, Untouched };

// A mix that neither set produces, so that "nothing applied" can be told apart from both.
void MarkWeapons(WorldState& w) {
  w.Weapons.WeaponsEnabled = 7;
  w.Weapons.WeaponMode = 7;
  w.Weapons.CrosshairOn = 7;
  w.Weapons.CurrentWeapon = Weapon::Knife;
}

Weapons WeaponsOf(const WorldState& w) {
  const WeaponState& s = w.Weapons;
  if (s.WeaponsEnabled == 0 && s.WeaponMode == 0 && s.CrosshairOn == 0 && s.CurrentWeapon == Weapon::None) {
    return Weapons::Off;
  }
  if (s.WeaponsEnabled == 1 && s.WeaponMode == 1 && s.CrosshairOn == 1 && s.CurrentWeapon == Weapon::Pistol) {
    return Weapons::On;
  }
  if (s.WeaponsEnabled == 7 && s.WeaponMode == 7 && s.CrosshairOn == 7 && s.CurrentWeapon == Weapon::Knife) {
    return Weapons::Untouched;
  }
  ADD_FAILURE() << "weapons in a state no setting makes";
  return Weapons::Untouched;
}

// Only A..Z fold: each neighbour of the letters keeps to itself, and its partner 0x20 away is another character.
TEST(ContainsNoCaseTest, NeighboursOfTheLettersDoNotFold) {
  struct Case {
    const char* text;
    const char* word;
    int32_t found;
  } cases[] = {
      {"A", "a", 1}, {"a", "A", 1}, {"Z", "z", 1}, {"z", "Z", 1},  // the first and last letters fold
      {"@", "`", 0}, {"`", "@", 0}, {"[", "{", 0}, {"{", "[", 0},  // 0x40, 0x5B and their partners do not
      {"@", "@", 1}, {"`", "`", 1}, {"[", "[", 1}, {"{", "{", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsNoCase(c.text, c.word), c.found) << c.text << " / " << c.word;
  }
}

TEST(ContainsNoCaseTest, Cases) {
  struct Case {
    const char* text;
    const char* word;
    int32_t found;
  } cases[] = {
      {nullptr, "a", 0},
      {"", "a", 0},
      {"GameMode=0", "gamemode=0", 1},
      {"xxGAMEMODE=0yy", "GameMode=0", 1},
      {"GameMode=", "GameMode=0", 0},
      {"GameModeX0", "GameMode=0", 0},
      {"ggamemode=1", "GameMode=1", 1},  // a false start does not hide a later match
      {"[\\]^_`", "{|}~", 0},            // only A..Z fold; the neighbours of the letters do not
      {"\xC0\xC1", "\xC0\xC1", 1},       // Cyrillic in the same case
      {"\xC0\xC1", "\xE0\xE1", 0},       // and not in the other
      {"abc", "abcd", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsNoCase(c.text, c.word), c.found) << (c.text ? c.text : "null") << " / " << c.word;
  }
}

class OptionsTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
    MarkWeapons(W());
  }
  std::unique_ptr<test::ScopedTempDir> dir;
};

TEST_F(OptionsTest, ProjectSettingsWords) {
  struct Case {
    std::string content;
    Weapons expected;
  } cases[] = {
      {"", Weapons::Untouched},
      {"Name=Demo\r\nGameMode=1\r\n", Weapons::On},
      {"GameMode=0", Weapons::Off},
      {"gamemode=0", Weapons::Off},
      {"ShowWeapons=0", Weapons::Off},
      {"GameMode=1\nShowWeapons=0", Weapons::Off},
      {"GameMode=10", Weapons::On},
      {"ShowWeapons=1", Weapons::Untouched},
      {"nothing of interest", Weapons::Untouched},
      {std::string(1013, ' ') + "GameMode=0", Weapons::Off},        // ends at byte 1022, the last one read
      {std::string(1014, ' ') + "GameMode=0", Weapons::Untouched},  // its last byte is past the first 1023
      {std::string(1024, ' ') + "GameMode=0", Weapons::Untouched},
  };
  for (const Case& c : cases) {
    MarkWeapons(W());
    ASSERT_TRUE(test::WriteBytes("project.tavikproj", std::vector<uint8_t>(c.content.begin(), c.content.end())));
    ReadProjectSettings(W());
    EXPECT_EQ(WeaponsOf(W()), c.expected) << '"' << c.content.substr(0, 40) << "\" (" << c.content.size() << " bytes)";
  }
}

// The decision above rests on WeaponsOf: a state that no setting makes must be flagged, not read as one of them.
TEST_F(OptionsTest, WeaponsOfFlagsAMixedState) {
  W().Weapons.WeaponsEnabled = 1;
  W().Weapons.WeaponMode = 1;
  W().Weapons.CrosshairOn = 1;
  W().Weapons.CurrentWeapon = Weapon::None;  // on, but without the pistol drawn
  EXPECT_NONFATAL_FAILURE(WeaponsOf(W()), "weapons in a state no setting makes");
}

TEST_F(OptionsTest, NoProjectFileChangesNothing) {
  ReadProjectSettings(W());
  EXPECT_EQ(WeaponsOf(W()), Weapons::Untouched);
}

struct CommandCase {
  std::string line;
  std::string argument;
  Weapons weapons = Weapons::Untouched;
  int32_t debugHud = 5;  // 5: untouched
};

TEST_F(OptionsTest, CommandLine) {
  const std::string long258(258, 'm');
  const CommandCase cases[] = {
      {"tavik", ""},
      {"tavik map.dat", "map.dat"},
      {"tavik   \t map.dat extra words", "map.dat"},
      {"tavik\tmap.dat", ""},  // a tab does not end the program name
      {"\"C:\\Program Files\\tavik.exe\" map.dat", "map.dat"},
      {"\"C:\\Program Files\\tavik.exe\"", ""},
      {"\"C:\\Program Files\\tavik.exe map.dat", ""},  // the name never ends
      {"tavik \"my levels\\a b.dat\" x", "my levels\\a b.dat"},
      {"tavik \"tab\tinside\"", "tab\tinside"},
      {"tavik map.dat\"rest", "map.dat"},
      {"tavik \"\" map.dat", ""},
      {"tavik " + long258, long258},
      {"tavik " + long258 + "m", ""},
      {"tavik \"" + long258 + "m\"", ""},
      {"tavik -x", ""},
      {"tavik --PREVIEW:name", ""},
      {"tavik --preview", ""},
      {"tavik --preview:name", "--preview:name"},
      {"tavik --preview:", "--preview:"},
      // A preview request that a '"' cuts short would name another block: refused whole.
      {"tavik --preview:X\"q", ""},
      {"tavik \"--preview:X\"q", ""},
      {"tavik \"--preview:X\" q", "--preview:X"},
      {"tavik --preview:" + std::string(248, 'b'), "--preview:" + std::string(248, 'b')},
      {"tavik --preview:" + std::string(249, 'b'), ""},
      // Switches are looked for in the whole line, in their fixed order; a switch word first that names no level
      // file is a switch only.
      {"tavik noweapons", "", Weapons::Off},
      {"tavik map.dat ADVENTURE", "map.dat", Weapons::Off},
      {"tavik noweapons action", "", Weapons::On},
      {"tavik action noweapons", "", Weapons::On},
      {"tavik adventure action", "", Weapons::On},
      {"tavik levels\\action\\a.dat", "levels\\action\\a.dat", Weapons::On},
      {"/opt/noweapons/tavik", "", Weapons::Off},
      {"tavik debug-hud", "", Weapons::Untouched, 1},
      {"tavik debug-hud clean-hud", "", Weapons::Untouched, 0},
      {"tavik clean-hud debug-hud", "", Weapons::Untouched, 0},
      {"tavik -x Debug-HUD", "", Weapons::Untouched, 1},
  };
  for (const CommandCase& c : cases) {
    MarkWeapons(W());
    W().Screen.DebugHud = 5;
    std::strcpy(W().Argument.Text, "leftover");
    test::Platform().CommandLine = c.line.c_str();
    ParseCommandLine(W());
    EXPECT_EQ(std::string(W().Argument.Text), c.argument) << c.line.substr(0, 60);
    EXPECT_EQ(WeaponsOf(W()), c.weapons) << c.line.substr(0, 60);
    EXPECT_EQ(W().Screen.DebugHud, c.debugHud) << c.line.substr(0, 60);
  }
}

// Why a first argument was left out, for the terminal report and the preview link.
TEST_F(OptionsTest, ADroppedFirstArgumentSaysWhy) {
  const std::string long259(259, 'm');
  const struct {
    std::string Line;
    DroppedArgument Dropped;
  } cases[] = {
      {"tavik map.dat", DroppedArgument::None},
      {"tavik", DroppedArgument::None},
      {"tavik map.dat\"rest", DroppedArgument::None},  // a level name ends at its quote, as the rules say
      {"tavik " + long259, DroppedArgument::TooLong},
      {"tavik -weird.dat", DroppedArgument::Dash},
      {"tavik --preview:" + long259, DroppedArgument::PreviewRefused},
      {"tavik --preview:X\"q", DroppedArgument::PreviewRefused},
      {"tavik --preview:X", DroppedArgument::None},
  };
  for (const auto& c : cases) {
    test::Platform().CommandLine = c.Line.c_str();
    ParseCommandLine(W());
    EXPECT_EQ(W().Argument.Dropped, c.Dropped) << c.Line.substr(0, 40);
  }
}

// "tavik english" starts the campaign in English; only a level file of that very name makes the word a level.
TEST_F(OptionsTest, ASwitchWordFirstIsASwitchUnlessItNamesALevelFile) {
  ASSERT_TRUE(test::LevelFileBuilder().WriteTo("assets/map.dat"));
  const struct {
    const char* Line;
    bool FileOfThatName;
    const char* Argument;
    int32_t English;
    DroppedArgument Dropped;
  } cases[] = {
      {"tavik english", false, "", 1, DroppedArgument::SwitchWord},
      {"tavik ENGLISH", false, "", 1, DroppedArgument::SwitchWord},
      {"tavik english", true, "english", 1, DroppedArgument::None},
      {"tavik noweapons english", false, "", 1, DroppedArgument::SwitchWord},
      {"tavik englishx", false, "englishx", 1, DroppedArgument::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    std::remove("assets/english");
    if (c.FileOfThatName) {
      ASSERT_TRUE(test::LevelFileBuilder().WriteTo("assets/english"));
    }
    world = test::MakeWorld();
    test::Platform().CommandLine = c.Line;
    ParseCommandLine(W());
    EXPECT_EQ(std::string(W().Argument.Text), c.Argument);
    EXPECT_EQ(W().Argument.Dropped, c.Dropped);
    EXPECT_EQ(W().Texts.English, c.English);
    if (c.Argument[0] == 0 || c.FileOfThatName) {
      EXPECT_TRUE(LoadFirstLevel(W()));
      EXPECT_EQ(std::string(W().Level.Path), c.FileOfThatName ? "assets\\english" : "assets\\map.dat");
    }
  }
}

TEST_F(OptionsTest, CommandLineOverridesTheProjectFile) {
  ASSERT_TRUE(test::WriteBytes("project.tavikproj", {'G', 'a', 'm', 'e', 'M', 'o', 'd', 'e', '=', '0'}));
  ReadProjectSettings(W());
  EXPECT_EQ(WeaponsOf(W()), Weapons::Off);
  test::Platform().CommandLine = "tavik action";
  ParseCommandLine(W());
  EXPECT_EQ(WeaponsOf(W()), Weapons::On);
}

// The player's own settings: the English texts, mouse turning and its speed, the volume. Numbers are one to three
// digits right after the word; anything else leaves the setting as it was, and the weapon words still count.
TEST_F(OptionsTest, PlayerSettings) {
  struct Case {
    std::string content;
    int32_t english, mouseTurning, mouseSpeed, volume;
    Weapons weapons = Weapons::Untouched;
    int32_t musicVolume = 100;
  } cases[] = {
      {"", 0, 1, 8, 100},
      {"English", 1, 1, 8, 100},
      {"Language=ENGLISH\nGameMode=0", 1, 1, 8, 100, Weapons::Off},
      {"MouseTurn=0", 0, 0, 8, 100},
      {"mouseturn=0 MouseTurn=1", 0, 0, 8, 100},  // a word is found wherever it stands
      {"MouseTurn=1", 0, 1, 8, 100},
      {"MouseSpeed=1", 0, 1, 1, 100},
      {"MouseSpeed=64", 0, 1, 64, 100},
      {"MouseSpeed=65", 0, 1, 8, 100},
      {"MouseSpeed=0", 0, 1, 8, 100},
      {"MouseSpeed=", 0, 1, 8, 100},
      {"MouseSpeed=x3", 0, 1, 8, 100},
      {"MouseSpeed=0016", 0, 1, 8, 100},  // four digits: not a number the setting takes
      {"MouseSpeed=12;Volume=30", 0, 1, 12, 30},
      {"Volume=0", 0, 1, 8, 0},
      {"volume=100\r\n", 0, 1, 8, 100},
      {"Volume=101", 0, 1, 8, 100},
      {"Volume=-5", 0, 1, 8, 100},
      {"Volume=7 Volume=50", 0, 1, 8, 7},  // the first one counts
      {"ShowWeapons=0 Volume=40 english", 1, 1, 8, 40, Weapons::Off},
      {std::string(1016, 'x') + "Volume=5", 0, 1, 8, 100},  // its digit is byte 1024, not read
      // A line of its own past the first 1023 bytes counts (the options screen adds its lines at the end), unless
      // those bytes hold the word.
      {std::string(1016, ' ') + "Volume=5", 0, 1, 8, 5},
      {std::string(1100, '\n') + "MouseSpeed=30\nVolume=60", 0, 1, 30, 60},
      {"Volume=70 MouseSpeed=12" + std::string(1100, '\n') + "MouseSpeed=30\nVolume=60", 0, 1, 12, 70},
      {"Volume=700" + std::string(1100, '\n') + "Volume=60", 0, 1, 8, 100},  // the first line counts
      {std::string(1100, '\n') + "Volume=600\nVolume=50 MouseSpeed=0", 0, 1, 8, 100},
      // The music's own line; "MusicVolume=" holds "Volume=", which is not the sound volume's line.
      {"MusicVolume=40", 0, 1, 8, 100, Weapons::Untouched, 40},
      {"MusicVolume=40\nVolume=70", 0, 1, 8, 70, Weapons::Untouched, 40},
      {"Volume=70\nMusicVolume=0", 0, 1, 8, 70, Weapons::Untouched, 0},
      {"MusicVolume=101 Volume=9", 0, 1, 8, 9, Weapons::Untouched, 100},
      {"XMusicVolume=20", 0, 1, 8, 100, Weapons::Untouched, 100},
  };
  for (const Case& c : cases) {
    MarkWeapons(W());
    W().Texts = HudTexts{};
    W().Options = PlayerOptions{};
    ASSERT_TRUE(test::WriteBytes("project.tavikproj", std::vector<uint8_t>(c.content.begin(), c.content.end())));
    ReadProjectSettings(W());
    const std::string what = '"' + c.content.substr(0, 40) + '"';
    EXPECT_EQ(W().Texts.English, c.english) << what;
    EXPECT_EQ(W().Options.MouseTurning, c.mouseTurning) << what;
    EXPECT_EQ(W().Options.MouseSpeed, c.mouseSpeed) << what;
    EXPECT_EQ(W().Options.Volume, c.volume) << what;
    EXPECT_EQ(W().Options.MusicVolume, c.musicVolume) << what;
    EXPECT_EQ(WeaponsOf(W()), c.weapons) << what;
  }
}

// The switch word english, found like the others anywhere on the line; without it the texts stay Russian.
TEST_F(OptionsTest, EnglishOnTheCommandLine) {
  const struct {
    const char* line;
    int32_t english;
  } cases[] = {
      {"tavik", 0}, {"tavik map.dat english", 1}, {"tavik ENGLISH", 1}, {"/opt/english/tavik", 1}, {"tavik engl", 0}};
  for (const auto& c : cases) {
    W().Texts = HudTexts{};
    test::Platform().CommandLine = c.line;
    ParseCommandLine(W());
    EXPECT_EQ(W().Texts.English, c.english) << c.line;
  }
}

}  // namespace
}  // namespace tavik
