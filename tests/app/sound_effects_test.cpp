// The shell's sounds: each level's music file by its name, started when a new level is entered, kept through a
// restart, stopped for a level without a file name.
#include "app/sound_effects.h"

#include <gtest/gtest.h>

#include <string>

#include "app/options_screen.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::AudioCallKind;
using test::WorldTest;

TEST(MusicPathTest, TheLevelFilesNameWithoutItsFoldersAndExtension) {
  struct Case {
    const char* level;
    const char* music;  // nullptr: none
  } cases[] = {
      {"assets\\map.dat", "assets\\sounds\\music\\map.wav"},
      {"levels/mine.dat", "assets\\sounds\\music\\mine.wav"},
      {"C:\\games\\tavik/assets\\Hall.DAT", "assets\\sounds\\music\\Hall.wav"},
      {"vault", "assets\\sounds\\music\\vault.wav"},
      {"a.b.dat", "assets\\sounds\\music\\a.b.wav"},
      {"", nullptr},
      {"assets\\", nullptr},
      {"assets\\.dat", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level != nullptr ? c.level : "(null)");
    char music[kPathCapacity] = "untouched";
    const bool found = MusicPathFor(c.level, music);
    EXPECT_EQ(found, c.music != nullptr);
    EXPECT_STREQ(music, c.music != nullptr ? c.music : "untouched");
  }
  // The longest name that fits beside the folder, the extension and the NUL, and one more character.
  const std::string fits(kPathCapacity - 25, 'n');
  char music[kPathCapacity];
  ASSERT_TRUE(MusicPathFor((fits + ".dat").c_str(), music));
  EXPECT_EQ(std::string(music), "assets\\sounds\\music\\" + fits + ".wav");
  EXPECT_FALSE(MusicPathFor((fits + "n.dat").c_str(), music));
}

class LevelMusicTest : public WorldTest {
 protected:
  void Enter(const char* path) {
    std::snprintf(W().Level.Path, sizeof(W().Level.Path), "%s", path);
    FollowLevelMusic(W());
  }
  std::string Calls() {
    std::string calls;
    for (int32_t i = 0; i < test::Platform().AudioCallCount; ++i) {
      const test::AudioCall& call = test::Platform().AudioCalls[i];
      calls += call.Kind == AudioCallKind::Music       ? "music " + std::string(call.Path) + ";"
               : call.Kind == AudioCallKind::StopMusic ? "stop;"
                                                       : "effect;";
    }
    test::Platform().AudioCallCount = 0;
    return calls;
  }
};

TEST_F(LevelMusicTest, ANewLevelChangesTheMusicAndTheSameLevelKeepsIt) {
  Enter("assets\\map.dat");
  EXPECT_EQ(Calls(), "music assets\\sounds\\music\\map.wav;");
  // Every pass asks; a restart of the level leaves its path as it was.
  Enter("assets\\map.dat");
  FollowLevelMusic(W());
  EXPECT_EQ(Calls(), "");
  Enter("assets\\hall.dat");
  EXPECT_EQ(Calls(), "music assets\\sounds\\music\\hall.wav;");
  // The built-in level has no file, so no music.
  Enter("");
  EXPECT_EQ(Calls(), "stop;");
  Enter("");
  EXPECT_EQ(Calls(), "");
}

TEST_F(LevelMusicTest, TheMusicVolumeSettingReachesThePlatform) {
  W().Options.MusicVolume = 35;
  ApplyMusicVolume(W());
  EXPECT_EQ(test::Platform().MusicVolume, 35);
}

// The options screen's music row changes the music's volume at once, as its sound row does the sound's.
TEST_F(LevelMusicTest, TheOptionsScreensMusicRowReachesThePlatform) {
  W().Menu.Open = 1;
  W().Menu.Row = static_cast<int32_t>(OptionRow::MusicVolume);
  test::PressKey(kKeyLeft);
  StepOptionsScreen(W());
  test::PressKey(kKeyLeft, false);
  EXPECT_EQ(W().Options.MusicVolume, 90);
  EXPECT_EQ(test::Platform().MusicVolume, 90);
}

}  // namespace
}  // namespace tavik
