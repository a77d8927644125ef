// tavik-level, the real program: build and dump through files, what a refusal prints, and that it writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "level_file_builder.h"
#include "tool_run.h"

namespace tavik::test {
namespace {

// Drives the level tool through files in a temporary folder. A binary level is dumped to text and
// built again, and must come back unchanged; then a table of bad inputs and command lines must
// each fail with its own message and leave an existing output alone.
ToolRun Level(const std::string& arguments) { return RunTool(TAVIK_LEVEL_PATH, arguments); }

std::string Room(const std::string& extra) {
  std::string text = "[grid]\n" + std::string(32, '#') + "\n";  // grid rows on lines 2..33
  for (int i = 0; i < 30; ++i) text += "#" + std::string(30, '.') + "#\n";
  return text + std::string(32, '#') + "\n" + extra;
}

TEST(TavikLevelTest, DumpThenBuildThroughFilesGivesBackTheSameFile) {
  ScopedTempDir dir;
  LevelFileBuilder b(4);
  b.AddText("hello");
  b.AddEvent(0, SceneEventType::ShowSubtitle, 0, 60);
  b.AddEvent(60, SceneEventType::End);
  ASSERT_TRUE(b.WriteTo("original.dat"));
  ToolRun run = Level("dump original.dat -o copy.txt");
  ASSERT_EQ(run.Status, 0) << run.Out;
  run = Level("build copy.txt");  // the default output: the text's name with .dat
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out, "copy.dat: version 4, 0 objects, 0 exits, 2 events, 1 text, 0 lights\n");
  // Comparing the files catches a changed value that the counts in the summary would miss.
  EXPECT_EQ(ReadText("copy.dat"), ReadText("original.dat"));
  run = Level("dump original.dat");
  EXPECT_EQ(run.Out, ReadText("copy.txt"));
}

TEST(TavikLevelTest, RefusedInputsSayWhereAndWriteNothing) {
  ScopedTempDir dir;
  // 'object ' fills columns 1 to 7, '10' columns 8 and 9 and a space column 10, so 'sprite' is
  // reported at column 11.
  WriteText("syntax.txt", Room("[objects]\nobject 10 sprite 1\n"));
  // This text parses, but cell (0, 0) is the corner wall, so the refusal comes from the engine's
  // rules and not from the syntax.
  WriteText("engine.txt", Room("[exits]\nexit 0 0 to \"b.dat\" spawn 2 2 0\n"));
  ASSERT_TRUE(LevelFileBuilder(2).WriteTo("keep.dat"));
  // Taken before the first run, so each row can show that a failed build left the old output as it
  // was.
  const std::string kept = ReadText("keep.dat");
  struct Case {
    std::string Arguments;
    int Status;
    std::string Out;
  } cases[] = {
      {"build syntax.txt -o keep.dat", 1, "syntax.txt:35:11: expected the object's y in map units, found 'sprite'\n"},
      {"build engine.txt -o keep.dat", 1,
       "engine.txt:35:1: the engine refuses this level: exit 0: cell (0, 0) is kind 1, a wall; an exit must stand on "
       "kind 0, 6 or 10\n"},
      {"build missing.txt -o keep.dat", 1, "missing.txt: cannot be opened\n"},
      {"dump syntax.txt", 1, "syntax.txt: rejected: "},
      {"build", 2, "tavik-level: expected build or dump and one file\n"},
      {"build syntax.txt -o", 2, "tavik-level: -o needs a file name\n"},
      {"make syntax.txt", 2, "tavik-level: expected build or dump and one file\n"},
      {"--frobnicate", 2, "tavik-level: unknown option --frobnicate\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    ToolRun run = Level(c.Arguments);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out.substr(0, c.Out.size()), c.Out) << run.Out;
    EXPECT_EQ(ReadText("keep.dat"), kept);
  }
  // Nor may a refused build leave a temporary file beside its output.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(Level("--help").Status, 0);
}

}  // namespace
}  // namespace tavik::test
