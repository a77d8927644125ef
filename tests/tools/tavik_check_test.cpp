// tavik-check, the real program: its lines for good and bad files, the missing-destination warning, exit statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "level_file_builder.h"
#include "sim/transition.h"
#include "tool_run.h"

namespace tavik {
namespace {

using test::LevelFileBuilder;

// A switch's link to the door at (x, y), needing a key when key is set.
uint32_t LockWord(uint32_t x, uint32_t y, bool key) {
  // For the door at (10, 8) the cell adds 0x080A0000 to the pattern: 10 in bits 16 to 23, 8 in
  // bits 24 to 31.
  return kDoorLinkPattern | (key ? kDoorLinkKeyBit : 0u) | (x << 16) | (y << 24);
}

// Runs the tool in the working directory with its output and errors captured.
test::ToolRun RunCheck(const std::string& arguments) { return test::RunTool(TAVIK_CHECK_PATH, arguments); }

// Builds a pack file in memory: an 8-byte header with version and count low byte first, then 65536
// filler bytes for each texture. The count in the header and the number of textures that follow
// are separate arguments, so a test can make them disagree; extra adds or removes trailing bytes.
std::vector<uint8_t> Pack(uint16_t version, uint16_t count, int32_t textures, int32_t extra = 0) {
  std::vector<uint8_t> bytes = {'T',
                                'V',
                                'T',
                                'X',
                                static_cast<uint8_t>(version),
                                static_cast<uint8_t>(version >> 8),
                                static_cast<uint8_t>(count),
                                static_cast<uint8_t>(count >> 8)};
  // A negative extra wraps in the conversion to size_t, and the unsigned sum wraps back: for one
  // texture and extra -1 it is 8 + 65536 - 1 = 65543. The sum must not fall below zero, or the
  // size would become huge.
  bytes.resize(bytes.size() + static_cast<size_t>(textures) * 65536 + static_cast<size_t>(extra), 0x40);
  return bytes;
}

// GoogleTest builds a new fixture object for each test, so each one starts with a directory of its
// own and no files from another test.
class TavikCheckTest : public ::testing::Test {
 protected:
  test::ScopedTempDir dir;
};

TEST_F(TavikCheckTest, GoodFilesAreOkWithTheirCounts) {
  LevelFileBuilder b(5);
  b.AddObject(100, 100);
  b.AddObject(200, 100);
  b.AddText("hello");
  b.AddEvent(0, SceneEventType::ShowSubtitle, 0, 60);
  // The scene has to close with an end event; without it the level would be rejected, as event.dat
  // is in a later test.
  b.AddEvent(60, SceneEventType::End);
  b.AddLight(300, 300);
  ASSERT_TRUE(b.WriteTo("levels/a.dat"));
  ASSERT_TRUE(LevelFileBuilder(1).WriteTo("old.dat"));
  ASSERT_TRUE(test::WriteBytes("pack.bin", Pack(1, 2, 2)));
  test::ToolRun run = RunCheck("levels/a.dat old.dat pack.bin");
  EXPECT_EQ(run.Status, 0) << run.Out;
  // The whole output is compared, so this also fixes the order of the lines, that of the
  // arguments, and the absence of warnings. Zero takes the plural, as in "0 texts".
  EXPECT_EQ(run.Out,
            "levels/a.dat: ok (version 5, 2 objects, 0 exits, 2 events, 1 text, 1 light)\n"
            "old.dat: ok (version 1, 0 objects, 0 exits, 0 events, 0 texts, 0 lights)\n"
            "pack.bin: ok (texture pack, version 1, 2 textures)\n");
}

TEST_F(TavikCheckTest, OneOfAKindIsSingular) {
  LevelFileBuilder b(5);
  b.AddObject(100, 100);
  b.AddExit(3, 3, "one.dat");
  ASSERT_TRUE(b.WriteTo("one.dat"));
  // Without this copy the checker would add a warning about exit 0, and the exact comparison below
  // would fail.
  ASSERT_TRUE(b.WriteTo("assets/one.dat"));  // where its exit leads
  ASSERT_TRUE(test::WriteBytes("one.bin", Pack(1, 1, 1)));
  test::ToolRun run = RunCheck("one.dat one.bin");
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out,
            "one.dat: ok (version 5, 1 object, 1 exit, 0 events, 0 texts, 0 lights)\n"
            "one.bin: ok (texture pack, version 1, 1 texture)\n");
}

TEST_F(TavikCheckTest, EachKindOfRefusalSaysWhy) {
  // Each case is a change that breaks one rule in a level that is otherwise sound, so the reason
  // printed can only come from that change. The lambdas capture nothing, which lets them convert
  // to plain function pointers. Values sit at the edge of a rule where there is one: 2048 is 32
  // cells of 64 units, the first position past the grid, and 16 is the first sprite number too
  // high.
  struct Case {
    const char* file;
    void (*apply)(LevelFileBuilder&);
    const char* line;
  } cases[] = {
      {"magic.dat", [](LevelFileBuilder& b) { b.Magic[0] = 'X'; },
       "magic.dat: rejected: the file does not start with \"TAVK\""},
      {"size.dat", [](LevelFileBuilder& b) { b.SizeAdjust = -1; },
       "size.dat: rejected: the file has 5189 bytes; its header calls for 5190"},
      {"wall.dat",
       [](LevelFileBuilder& b) {
         b.SetCell(12, 7, 2);
         b.AddExit(12, 7, "b.dat");
       },
       "wall.dat: rejected: exit 0: cell (12, 7) is kind 2, a wall; an exit must stand on kind 0, 6 or 10"},
      {"light.dat", [](LevelFileBuilder& b) { b.AddLight(2048, 0); },
       "light.dat: rejected: light 0: x 2048; it must be below 2048"},
      {"event.dat", [](LevelFileBuilder& b) { b.AddEvent(0, SceneEventType::Wait); },
       "event.dat: rejected: event 0: the last event must be an end event"},
      {"object.dat", [](LevelFileBuilder& b) { b.AddObject(100, 100, 16); },
       "object.dat: rejected: object 0: sprite 16; it must be below 16"},
      {"start.dat", [](LevelFileBuilder& b) { b.StartY = 0; },
       "start.dat: rejected: start cell (2, 0) is kind 1, a wall; the player must start on kind 0, 6 or 10"},
  };
  for (const Case& c : cases) {
    // A new builder for each case keeps one case's fault out of the next.
    LevelFileBuilder b(5);
    c.apply(b);
    ASSERT_TRUE(b.WriteTo(c.file));
    test::ToolRun run = RunCheck(c.file);
    EXPECT_EQ(run.Status, 1) << c.file;
    // The reason must be the only line. In wall.dat the exit also names b.dat, which does not
    // exist, yet no warning about it may follow: a rejected level gets none.
    EXPECT_EQ(run.Out, std::string(c.line) + "\n");
  }
  test::ToolRun missing = RunCheck("nowhere.dat");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "nowhere.dat: rejected: the file cannot be opened\n");
}

TEST_F(TavikCheckTest, TexturePacksByThePackRules) {
  // The counts 0 and 17 come with no texture data at all, and 17 would also fail the size rule, so
  // its reason shows that the count is judged before the size. The sizes around 65544, which is 8
  // + 65536, miss by one byte on either side.
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {Pack(2, 1, 1), "pack version 2; only version 1 exists"},
      {Pack(1, 0, 0), "0 textures; a pack holds 1 to 16"},
      {Pack(1, 17, 0), "17 textures; a pack holds 1 to 16"},
      {Pack(1, 1, 1, 1), "the file has 65545 bytes; its count calls for 65544"},
      {Pack(1, 1, 1, -1), "the file has 65543 bytes; its count calls for 65544"},
      {{'T', 'V', 'T', 'K', 1, 0, 1, 0}, "the file does not start with \"TVTX\""},
  };
  for (const Case& c : cases) {
    // The capital extension must still select the pack rules. The choice goes by the name and not
    // by the content: the case that starts with "TVTK" is refused for lacking "TVTX", not for
    // lacking a level's "TAVK".
    ASSERT_TRUE(test::WriteBytes("p.BIN", c.bytes));
    test::ToolRun run = RunCheck("p.BIN");
    EXPECT_EQ(run.Status, 1) << c.reason;
    EXPECT_EQ(run.Out, std::string("p.BIN: rejected: ") + c.reason + "\n");
  }
  // The largest pack allowed: 16 textures, 8 + 16 * 65536 = 1048584 bytes.
  ASSERT_TRUE(test::WriteBytes("full.bin", Pack(1, 16, 16)));
  EXPECT_EQ(RunCheck("full.bin").Status, 0);
}

// The checker follows each exit as the game does: a bare name under assets/ of the working directory, whatever
// folder the checked level is in, read with the exit's own arrival cell. Two levels side by side in a folder of
// their own lead nowhere; an exit to map.dat from there leads into assets/.
TEST_F(TavikCheckTest, WarnsExactlyWhenTheGameCouldNotLoadADestination) {
  LevelFileBuilder a(3);
  a.AddExit(3, 3, "b.dat");
  a.AddExit(4, 4, "map.dat");
  a.AddExit(5, 5, "walled.dat", 0, 0);  // the arrival cell is the border wall
  a.AddExit(6, 6, "c.dat");
  // The same file as exit 2 but with an open arrival cell. Exit 2 is warned about and this one is
  // not, so the verdict belongs to the exit with its arrival cell and cannot be kept per file
  // name.
  a.AddExit(7, 7, "walled.dat", 3, 3);
  ASSERT_TRUE(a.WriteTo("set/a.dat"));
  ASSERT_TRUE(LevelFileBuilder(3).WriteTo("set/b.dat"));  // next to a.dat, where the game never looks
  ASSERT_TRUE(LevelFileBuilder(3).WriteTo("assets/map.dat"));
  ASSERT_TRUE(LevelFileBuilder(3).WriteTo("assets/walled.dat"));
  LevelFileBuilder bad(3);
  bad.Width = 31;
  ASSERT_TRUE(bad.WriteTo("assets/c.dat"));
  test::ToolRun run = RunCheck("set/a.dat");
  EXPECT_EQ(run.Status, 0) << "a warning does not refuse";
  // Exits 1 and 4 load and so have no line. The others keep their index from the level, 0, 2 and
  // 3, and are not numbered anew.
  EXPECT_EQ(run.Out,
            "set/a.dat: ok (version 3, 0 objects, 5 exits, 0 events, 0 texts, 0 lights)\n"
            "set/a.dat: warning: exit 0 leads to \"b.dat\", which the game cannot load from assets/b.dat: "
            "the file cannot be opened\n"
            "set/a.dat: warning: exit 2 leads to \"walled.dat\", which the game cannot load from assets/walled.dat: "
            "start cell (0, 0) is kind 1, a wall; the player must start on kind 0, 6 or 10\n"
            "set/a.dat: warning: exit 3 leads to \"c.dat\", which the game cannot load from assets/c.dat: "
            "width 31; a level is 32 cells wide\n");

  // The game agrees line for line: following each exit, the same ones fail.
  struct Exit {
    const char* destination;
    // Stands for both arrival coordinates, as the call below passes it twice; the cells used are
    // (0, 0), (2, 2) and (3, 3).
    int32_t spawnX;
    bool loads;
  } exits[] = {{"b.dat", 2, false},
               {"map.dat", 2, true},
               {"walled.dat", 0, false},
               {"c.dat", 2, false},
               {"walled.dat", 3, true}};
  for (const Exit& e : exits) {
    // A new world for each exit, since a timer set by one failed load would otherwise make the
    // next exit look as if it had failed too.
    auto w = std::make_unique<WorldState>();
    RequestLevelExit(*w, e.destination, e.spawnX, e.spawnX, 0, 0);
    // A timer still at 0 means the destination loaded; a load that fails sets it.
    EXPECT_EQ(w->Transition.CannotLoadTimer == 0, e.loads) << e.destination << " from " << e.spawnX;
  }
}

TEST_F(TavikCheckTest, WarnsAboutObjectsInWallsAndKeyLocksWithoutKeysBeforeExits) {
  LevelFileBuilder a(3);
  a.SetCell(9, 4, 3);
  a.SetCell(10, 8, 5);
  // Off the cell's centre on purpose of the arithmetic: x 586 and y 276 divide by 64 to cell (9,
  // 4), so any position within the cell counts as inside the wall.
  a.AddObject(9 * 64 + 10, 4 * 64 + 20, 13);         // an enemy inside the wall
  // Position 300 lies in cell 4 on both axes, which is open, so this object can be warned about
  // for its lock only.
  a.AddObject(300, 300, 12, LockWord(10, 8, true));  // a key lock, and no key in the level
  a.AddExit(6, 6, "gone.dat");
  ASSERT_TRUE(a.WriteTo("a.dat"));
  test::ToolRun run = RunCheck("a.dat");
  EXPECT_EQ(run.Status, 0) << "a warning does not refuse";
  // The exact comparison fixes the order of the warnings as well: the object in the wall, then the
  // lock, then the exit.
  EXPECT_EQ(run.Out,
            "a.dat: ok (version 3, 2 objects, 1 exit, 0 events, 0 texts, 0 lights)\n"
            "a.dat: warning: object 0 stands inside cell (9, 4) of kind 3, a wall, where the player can never see or "
            "reach it\n"
            "a.dat: warning: object 1 locks the door at (10, 8) with a key, and the level holds 0 keys for 1 key "
            "lock; only a player who brings a key from another level opens it\n"
            "a.dat: warning: exit 0 leads to \"gone.dat\", which the game cannot load from assets/gone.dat: the file "
            "cannot be opened\n");
}

TEST_F(TavikCheckTest, ExitStatuses) {
  ASSERT_TRUE(LevelFileBuilder(2).WriteTo("good.dat"));
  LevelFileBuilder bad(2);
  bad.Width = 31;
  ASSERT_TRUE(bad.WriteTo("bad.dat"));
  // The rejected file stands in the middle to show that the tool goes on to the files after it,
  // and that a later good file does not turn the status back to 0.
  test::ToolRun mixed = RunCheck("good.dat bad.dat good.dat");
  EXPECT_EQ(mixed.Status, 1);
  EXPECT_EQ(mixed.Out,
            "good.dat: ok (version 2, 0 objects, 0 exits, 0 events, 0 texts, 0 lights)\n"
            "bad.dat: rejected: width 31; a level is 32 cells wide\n"
            "good.dat: ok (version 2, 0 objects, 0 exits, 0 events, 0 texts, 0 lights)\n");

  test::ToolRun none = RunCheck("");
  EXPECT_EQ(none.Status, 2);
  EXPECT_NE(none.Out.find("usage:"), std::string::npos) << none.Out;
  // A usage error has its own status, 2, and is found before any file is read, so good.dat gets no
  // line although it is sound.
  test::ToolRun unknown = RunCheck("--fast good.dat");
  EXPECT_EQ(unknown.Status, 2);
  EXPECT_NE(unknown.Out.find("unknown option --fast"), std::string::npos) << unknown.Out;
  EXPECT_EQ(unknown.Out.find("good.dat: ok"), std::string::npos) << "a usage error checks nothing";

  test::ToolRun help = RunCheck("--help");
  EXPECT_EQ(help.Status, 0);
  // Only these phrases are required, so the rest of the help text can change without breaking the
  // test.
  for (const char* part :
       {"usage: tavik-check", "FILE: ok (version V, N objects, N exits, N events, N texts, N lights)",
        "FILE: rejected: REASON", "0 when every file is ok", "1 when any is rejected", "2 on a usage error"}) {
    EXPECT_NE(help.Out.find(part), std::string::npos) << part;
  }

  // After "--" a name that starts with a dash is a file.
  ASSERT_TRUE(LevelFileBuilder(2).WriteTo("-odd.dat"));
  test::ToolRun dashed = RunCheck("-- -odd.dat");
  EXPECT_EQ(dashed.Status, 0) << dashed.Out;
  EXPECT_EQ(dashed.Out, "-odd.dat: ok (version 2, 0 objects, 0 exits, 0 events, 0 texts, 0 lights)\n");
}

// RunCheck decides every case above; it must report a status the tool never gives, the output before it, and a
// run that a signal ends. The shell runs these after the tool's help text.
TEST_F(TavikCheckTest, TheRunnerSeesFailureAndOutput) {
  // The arguments reach a shell, so text after a semicolon runs as a further command. The first
  // case ends with status 3, which the tool itself never returns. In the second, $$ is the shell's
  // own process number: the shell kills itself, there is no exit status, and the runner must
  // report -1.
  struct Case {
    const char* arguments;
    int status;
    const char* outputEnd;
  } cases[] = {
      {"--help; echo hi; exit 3", 3, "2 on a usage error.\nhi\n"},
      {"--help >/dev/null; kill -KILL $$", -1, ""},
  };
  for (const Case& c : cases) {
    test::ToolRun run = RunCheck(c.arguments);
    EXPECT_EQ(run.Status, c.status) << c.arguments;
    std::string end(c.outputEnd);
    // Checked before the subtraction below: with output shorter than the expected end, the
    // unsigned difference would wrap and substr would throw.
    ASSERT_GE(run.Out.size(), end.size()) << c.arguments;
    EXPECT_EQ(run.Out.substr(run.Out.size() - end.size()), end) << c.arguments;
  }
}

}  // namespace
}  // namespace tavik
