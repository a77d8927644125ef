// The options' lines of project.tavikproj: a hand-written file keeps every other line byte for byte, the options'
// own lines change in place or are added, and what is written reads back as the same settings.
#include "app/project_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/options.h"
#include "app/options_screen.h"
#include "level_file_builder.h"
#include "world_fixture.h"

namespace tavik {
namespace {

class ProjectFileTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
  }
  std::string Rewrite(const std::string& in) {
    std::string out(in.size() + 4096, '\0');
    const int32_t n = RewriteProjectText(W(), in.data(), static_cast<uint32_t>(in.size()), out.data(),
                                         static_cast<uint32_t>(out.size()));
    EXPECT_GE(n, 0);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
  }
  std::unique_ptr<test::ScopedTempDir> dir;
};

Action Act(int32_t i) { return static_cast<Action>(i); }
int32_t* Codes(WorldState& w, Action a) { return w.Options.Bindings.Codes[static_cast<int32_t>(a)]; }

// Comments, unknown keys, the old settings, blank lines, CRLF, tabs and a missing last line break: only the
// options' own lines change, each in its place, and the missing ones come at the end.
TEST_F(ProjectFileTest, AHandWrittenFilesOtherLinesSurviveByteForByte) {
  const std::string before =
      "; my tavik settings\r\n"
      "[Project]\r\n"
      "Name=My campaign\r\n"
      "\r\n"
      "GameMode=1\r\n"
      "  mousespeed=12   \r\n"
      "Frobnicate=yes # unknown to the game\r\n"
      "\tBind.Fire=CTRL - PAD-RT\r\n"
      "Volume=100\r\n"
      "Volume=30\r\n"
      "# Bind.Use=E in a comment\r\n"
      "english";
  W().Texts.English = 1;  // as the game read the file's english
  W().Options.MouseSpeed = 20;
  W().Options.Volume = 40;
  W().Options.AlwaysRun = 1;
  Codes(W(), Action::Fire)[1] = 'Q';
  Codes(W(), Action::Use)[0] = 'U';
  const std::string after = Rewrite(before);
  EXPECT_EQ(after,
            "; my tavik settings\r\n"
            "[Project]\r\n"
            "Name=My campaign\r\n"
            "\r\n"
            "GameMode=1\r\n"
            "  mousespeed=20\r\n"
            "Frobnicate=yes # unknown to the game\r\n"
            "\tBind.Fire=CTRL Q PAD-RT\r\n"
            "Volume=40\r\n"
            "Volume=30\r\n"
            "# Bind.Use=E in a comment\r\n"
            "english\r\n"
            "AlwaysRun=1\r\n"
            "Bind.Use=U SPACE PAD-A\r\n");
  // Russian chosen in a file that says english elsewhere: a line says Russian, which wins.
  W().Options = PlayerOptions{};
  W().Texts.English = 0;
  EXPECT_EQ(Rewrite("# english text\n"), "# english text\nLanguage=Russian\n");
  // Nothing changed: the file stays as it was, byte for byte.
  W().Options = PlayerOptions{};
  const std::string plain = "# nothing of ours\nName=x\n";
  EXPECT_EQ(Rewrite(plain), plain);
}

// Every setting the screen sets, written and read back by the game's own start-up reading.
TEST_F(ProjectFileTest, WhatIsWrittenReadsBackAsTheSameSettings) {
  ASSERT_TRUE(test::WriteBytes("project.tavikproj", {'#', ' ', 'x', '\n'}));
  PlayerOptions& o = W().Options;
  o.MouseSpeed = 33;
  o.MouseInvert = 1;
  o.AlwaysRun = 1;
  o.Volume = 20;
  o.MusicVolume = 60;
  o.FullScreen = 1;
  W().Texts.English = 1;
  for (int32_t a = 0; a < kActionCount; ++a) {
    Codes(W(), Act(a))[0] = kPadA + a % 24;
    Codes(W(), Act(a))[1] = a % 2 == 0 ? 0 : 0x30 + a % 10;
    Codes(W(), Act(a))[2] = a == 3 ? kKeyMouseLeft : (a == 4 ? 0xE5 : 'A' + a);
  }
  char reason[192];
  ASSERT_TRUE(WriteProjectFile(W(), reason)) << reason;
  auto fresh = test::MakeWorld();
  ReadProjectSettings(*fresh);
  EXPECT_EQ(fresh->Options.MouseSpeed, 33);
  EXPECT_EQ(fresh->Options.MouseInvert, 1);
  EXPECT_EQ(fresh->Options.AlwaysRun, 1);
  EXPECT_EQ(fresh->Options.Volume, 20);
  EXPECT_EQ(fresh->Options.MusicVolume, 60);
  EXPECT_EQ(fresh->Options.FullScreen, 1);
  EXPECT_EQ(fresh->Texts.English, 1);
  for (int32_t a = 0; a < kActionCount; ++a) {
    for (int32_t s = 0; s < kBindingSlots; ++s) {
      EXPECT_EQ(fresh->Options.Bindings.Codes[a][s], o.Bindings.Codes[a][s]) << a << " " << s;
    }
  }
  // Russian again: the line says so, whatever else in the file holds the word english.
  W().Texts.English = 0;
  ASSERT_TRUE(WriteProjectFile(W(), reason)) << reason;
  fresh = test::MakeWorld();
  ReadProjectSettings(*fresh);
  EXPECT_EQ(fresh->Texts.English, 0);
}

// A long file: the screen adds its MouseSpeed= and Volume= lines at the end, past the first 1023 bytes where the
// old settings are looked for, and the next start still reads them. A number in those bytes still wins.
TEST_F(ProjectFileTest, SettingsAddedAtTheEndOfALongFileReadBack) {
  std::string comments;
  while (comments.size() <= 1100) comments += "# a long comment about the player's own settings\n";
  struct Case {
    const char* what;
    std::string before;
    int32_t mouseSpeed, volume;
  } cases[] = {
      {"no lines of them", comments, 20, 30},
      {"a number in the first bytes", "# Volume=50 MouseSpeed=9\n" + comments, 9, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(test::WriteBytes("project.tavikproj", std::vector<uint8_t>(c.before.begin(), c.before.end())));
    W().Options.MouseSpeed = 20;
    W().Options.Volume = 30;
    char reason[192];
    ASSERT_TRUE(WriteProjectFile(W(), reason)) << reason;
    auto fresh = test::MakeWorld();
    ReadProjectSettings(*fresh);
    EXPECT_EQ(fresh->Options.MouseSpeed, c.mouseSpeed);
    EXPECT_EQ(fresh->Options.Volume, c.volume);
  }
}

TEST_F(ProjectFileTest, ABindingLineThatCannotBeReadLeavesTheDefaults) {
  for (const char* line : {"Bind.Fire=CTRL SPACE\n", "Bind.Fire=CTRL SPACE PAD-RT X\n", "Bind.Fire=CTRL NOKEY PAD-RT\n",
                           "Bind.Nothing=A B C\n"}) {
    SCOPED_TRACE(line);
    const std::string text = line;
    ASSERT_TRUE(test::WriteBytes("project.tavikproj", std::vector<uint8_t>(text.begin(), text.end())));
    auto fresh = test::MakeWorld();
    ReadProjectSettings(*fresh);
    for (int32_t s = 0; s < kBindingSlots; ++s) {
      EXPECT_EQ(Codes(*fresh, Action::Fire)[s], kDefaultBindings.Codes[static_cast<int32_t>(Action::Fire)][s]);
    }
  }
}

// A settings file that cannot be written (a folder where it goes) is named in the reason, which the options screen
// puts on standard error.
TEST_F(ProjectFileTest, AFileThatCannotBeWrittenIsNamed) {
  ASSERT_TRUE(std::filesystem::create_directory("project.tavikproj"));
  W().Options.Volume = 30;
  char reason[192];
  EXPECT_FALSE(WriteProjectFile(W(), reason));
  EXPECT_EQ(std::string(reason).rfind("project.tavikproj: ", 0), 0u) << reason;
}

// The screen driven by its keys: F2 opens it and the game stands still, Right raises the mouse speed, Enter on a
// binding takes the next key, Esc closes and writes the file.
TEST_F(ProjectFileTest, TheScreenChangesSettingsAndWritesThemWhenItCloses) {
  auto press = [this](int32_t key) {
    test::PressKey(key);
    if (!OptionsScreenOpen(W())) return;
    StepOptionsScreen(W());
    test::PressKey(key, false);
    if (W().Menu.Open != 0) StepOptionsScreen(W());
  };
  test::PressKey(kKeyOptions);
  ASSERT_TRUE(OptionsScreenOpen(W()));
  test::PressKey(kKeyOptions, false);
  StepOptionsScreen(W());
  press(kKeyRight);
  EXPECT_EQ(W().Options.MouseSpeed, kMouseSpeedDefault + 1);
  for (int32_t i = 0; i < static_cast<int32_t>(OptionRow::FirstBinding); ++i) press(kKeyDown);
  press(kKeyReturn);
  EXPECT_EQ(W().Menu.Waiting, 1);
  press(kPadY);
  EXPECT_EQ(Codes(W(), Action::Forward)[0], kPadY);
  press(kKeyRight);
  press(0x2E);  // Delete
  EXPECT_EQ(Codes(W(), Action::Forward)[1], 0);
  press(kKeyEscape);
  EXPECT_EQ(W().Menu.Open, 0);
  auto fresh = test::MakeWorld();
  ReadProjectSettings(*fresh);
  EXPECT_EQ(fresh->Options.MouseSpeed, kMouseSpeedDefault + 1);
  EXPECT_EQ(Codes(*fresh, Action::Forward)[0], kPadY);
  EXPECT_EQ(Codes(*fresh, Action::Forward)[1], 0);
  // The Esc that closed the screen is held: it does not open the pause menu.
  EXPECT_EQ(W().Input.PausePressed, 0);
}

}  // namespace
}  // namespace tavik
