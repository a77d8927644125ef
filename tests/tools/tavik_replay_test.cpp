// tavik-replay, the real program: plays a level from a key script, writes the trace and screenshots, and says
// why it stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "level_file_builder.h"
#include "render/screenshot.h"
#include "tool_run.h"

namespace tavik::test {
namespace {

ToolRun Replay(const std::string& arguments) { return RunTool(TAVIK_REPLAY_PATH, arguments); }

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// A room with an exit two cells ahead of the start, into a second room.
void WriteLevels() {
  std::filesystem::create_directories("assets");
  LevelFileBuilder first(2);
  first.AddExit(4, 2, "second.dat", 3, 3, 128);
  ASSERT_TRUE(first.WriteTo("assets/first.dat"));
  LevelFileBuilder second(2);
  second.CeilingColour = 0x102030;
  ASSERT_TRUE(second.WriteTo("assets/second.dat"));
}

TEST(TavikReplayTest, PlaysTheScriptFollowsExitsAndTakesScreenshots) {
  ScopedTempDir dir;
  WriteLevels();
  std::ofstream("walk.keys") << "# two cells east\nW x32\nexpect level assets\\second.dat\nexpect x 224\n- x3\n";
  ToolRun run = Replay("assets/first.dat walk.keys --trace walk.trace --shot 35 end.bmp");
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out, "");
  std::string trace = FileBytes("walk.trace");
  EXPECT_NE(trace.find("\n# frame 32: level assets\\second.dat\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\n35 playing 224 224 128 "), std::string::npos) << trace;
  std::string shot = FileBytes("end.bmp");
  ASSERT_EQ(shot.size(), static_cast<size_t>(kScreenshotFileSize));
  EXPECT_EQ(
      shot.compare(0, kScreenshotHeaderSize, reinterpret_cast<const char*>(kScreenshotHeader), kScreenshotHeaderSize),
      0);
  // The top-left pixel is the second level's ceiling, blue first.
  EXPECT_EQ(shot.substr(kScreenshotHeaderSize, 4), std::string("\x30\x20\x10\x00", 4));
}

TEST(TavikReplayTest, SaysWhyItStopped) {
  ScopedTempDir dir;
  WriteLevels();
  std::ofstream("wrong.keys") << "W x5\nexpect x 100\n";
  std::ofstream("bad.keys") << "W JUMP\n";
  std::ofstream("level.keys") << "level other.txt\nW\n";
  std::ofstream("broken.dat") << "TAVK but nothing more";
  // Scripts that cannot be played as written: each is refused before its first frame, naming the line.
  std::filesystem::create_directory("folder.keys");
  std::ofstream("nul.keys", std::ios::binary) << std::string("W\0 D\nW\n", 7);
  std::ofstream("long.keys") << "W\n" << std::string(600, ' ') << "W\n";
  std::ofstream("junk.keys") << "W\nexpect health 100 junk\n";
  std::ofstream("short.keys") << "W x5\n";
  struct Case {
    const char* Arguments;
    int Status;
    const char* Out;
  } cases[] = {
      {"assets/first.dat wrong.keys", 3, "line 2: x: expected 100, found 175\n"},
      {"assets/first.dat bad.keys", 2, "line 1: unknown key 'JUMP'\n"},
      {"assets/first.dat level.keys", 2, "line 1: the level is named on the command line, not in the script\n"},
      {"assets/first.dat missing.keys", 2, "missing.keys: cannot be opened\n"},
      {"broken.dat wrong.keys", 1, "broken.dat: rejected: "},
      {"assets/first.dat", 2, "tavik-replay: a level and a key script are needed\n"},
      {"assets/first.dat wrong.keys --shot 0 a.bmp", 2, "tavik-replay: --shot needs a tick of 1 or more, not '0'\n"},
      {"assets/first.dat wrong.keys --loud", 2, "tavik-replay: unknown or incomplete option --loud\n"},
      {"assets/first.dat folder.keys", 2, "folder.keys: is not a regular file (a folder, pipe or device)"},
      {"assets/first.dat nul.keys", 2, "line 1: the line holds a NUL byte at column 2\n"},
      {"assets/first.dat long.keys", 2, "line 2: the line has 601 bytes; a line has at most 511\n"},
      {"assets/first.dat junk.keys", 2, "line 2: cannot read 'expect health 100 junk'\n"},
      {"assets/first.dat short.keys --shot 6 late.bmp", 2,
       "--shot 6 late.bmp: the script ends after 5 ticks, so the shot is never taken\n"},
      {"'' short.keys", 1, "'': rejected: an empty name names no level file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    ToolRun run = Replay(std::string(c.Arguments) + " --trace /dev/null");
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out.substr(0, std::string(c.Out).size()), c.Out) << run.Out;
  }
  EXPECT_FALSE(std::filesystem::exists("late.bmp"));
  EXPECT_EQ(Replay("--help").Status, 0);
}

// With the working folder removed under it, a relative name has no absolute form; the tool says so and ends, where
// the throwing form of std::filesystem::absolute aborted it.
TEST(TavikReplayTest, ARelativeLevelWithoutAWorkingFolderIsRefusedNotAborted) {
  ScopedTempDir dir;
  ToolRun run =
      RunTool("sh", std::string("-c 'mkdir gone && cd gone && rmdir ../gone && exec \"$0\" room.dat walk.keys' ") +
                        "'" + TAVIK_REPLAY_PATH + "'");
  EXPECT_EQ(run.Status, 1) << run.Out;
  EXPECT_EQ(run.Out, "'room.dat': rejected: the working folder is gone, so a relative name names nothing\n");
}

// The help's example of a level check is one that holds: from the source folder, as the game runs, the sample
// campaign's own replay of its first level walks into the level the example names; its check is swapped for the
// help's.
TEST(TavikReplayTest, TheHelpsLevelExampleHolds) {
  const std::string help = Replay("--help").Out;
  const size_t at = help.find("expect level ");
  ASSERT_NE(at, std::string::npos) << help;
  std::istringstream words(help.substr(at));
  std::string expect, level, name;
  words >> expect >> level >> name;
  std::istringstream campaign(FileBytes(std::string(TAVIK_SOURCE_DIR) + "/levels/replays/map.keys"));
  ScopedTempDir dir;
  {
    std::ofstream keys("example.keys");
    bool checked = false;
    for (std::string line; !checked && std::getline(campaign, line);) {
      checked = line.rfind("expect level ", 0) == 0;
      keys << (checked ? expect + " " + level + " " + name : line) << "\n";
    }
    ASSERT_TRUE(checked) << "the campaign's replay no longer leaves its level";
  }
  const std::string keys = (std::filesystem::current_path() / "example.keys").string();
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(TAVIK_SOURCE_DIR);
  ToolRun run = Replay("assets/map.dat '" + keys + "' --trace /dev/null");
  std::filesystem::current_path(before);
  EXPECT_EQ(run.Status, 0) << name << ": " << run.Out;
}

}  // namespace
}  // namespace tavik::test
