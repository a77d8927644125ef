// Validation with the engine's rules on the level in memory: one problem per fault, located, all of them listed.
#include <gtest/gtest.h>

#include <functional>

#include "edit/model/edit_model.h"

namespace tavik::edit {
namespace {

// Plants faults in a level that is otherwise valid and checks that Validate reports the reason,
// the record and the cell. A table case changes a fresh Fixture through Plant, and the first
// problem found is compared with the remaining fields. Record is a letter for the kind of record,
// or 0 with Index -1 when the fault belongs to the grid; a cell of -1, -1 means the problem has no
// place on it. Later tests cover several faults at once, version 1 levels and warnings, which are
// listed apart from refusals.
struct FaultCase {
  const char* Name;
  std::function<void(LevelModel&)> Plant;
  LevelRefusal Reason;
  char Record;
  int32_t Index;
  int32_t CellX, CellY;
};

// A valid level of every version's records: a door, a switch linked to it, an exit on a portal, a scene, a light.
LevelModel Fixture() {
  LevelModel m = NewLevel();
  // Cells are stored row by row, so this is column 10, row 8, the cell the switch below links to.
  m.Grid[8 * kGridSize + 10] = 5;
  m.Grid[20 * kGridSize + 20] = 10;
  AddObject(m, 300, 300, 11);
  int32_t link = AddObject(m, 400, 300, 12);
  m.Objects[static_cast<size_t>(link)].Behaviour = DoorLinkWord(10, 8, false);
  AddExit(m, 20, 20, "next.dat");
  std::string error;
  // The subtitle event below shows text 0, so the text has to be there for the level to be valid.
  SetTextUtf8(m, 0, "Hello", error);
  SceneEvent show{0, static_cast<uint8_t>(SceneEventType::ShowSubtitle), 0, 0, 60, 0};
  SceneEvent end{60, 0, 0, 0, 0, 0};
  // Kept in time order, 0 and then 60, with the end event last.
  m.Events = {show, end};
  AddLight(m, 500, 500);
  return m;
}

// The fault table relies on this: a problem already in the fixture could come first and be taken
// for the planted one.
TEST(EditValidateTest, TheFixtureIsValid) { EXPECT_TRUE(Validate(Fixture()).empty()); }

TEST(EditValidateTest, EachFaultIsTheLoadersReasonAtItsPlace) {
  const FaultCase cases[] = {
      {"portal without exit", [](LevelModel& m) { m.Grid[5 * kGridSize + 6] = 10; }, LevelRefusal::PortalWithoutExit, 0,
       -1, 6, 5},
      {"exit on a wall", [](LevelModel& m) { m.Grid[20 * kGridSize + 20] = 2; }, LevelRefusal::ExitNotOpen, 'e', 0, 20,
       20},
      {"door link to a floor cell", [](LevelModel& m) { m.Grid[8 * kGridSize + 10] = 0; },
       LevelRefusal::DoorLinkNotDoor, 'o', 1, 10, 8},
      {"start on a wall", [](LevelModel& m) { m.Grid[2 * kGridSize + 2] = 1; }, LevelRefusal::StartNotOpen, 0, -1, 2,
       2},
      {"sprite above 15", [](LevelModel& m) { m.Objects[0].Sprite = 16; }, LevelRefusal::ObjectSpriteInvalid, 'o', 0, 4,
       4},
      {"subtitle text missing", [](LevelModel& m) { m.Events[0].Arg0 = 3; }, LevelRefusal::SubtitleTextMissing, 'v', 0,
       -1, -1},
      {"light radius 0", [](LevelModel& m) { m.Lights[0].Radius = 0; }, LevelRefusal::LightRadiusOutOfRange, 'l', 0, 7,
       7},
      {"bad destination", [](LevelModel& m) { SetExitDestination(m.Exits[0], "next.txt"); },
       LevelRefusal::ExitDestinationInvalid, 'e', 0, 20, 20},
      // A text level may place a record beyond the grid: its problem points at the nearest cell of the grid, where
      // the cursor can go.
      {"object beyond the grid", [](LevelModel& m) { m.Objects[0].X = 5000; }, LevelRefusal::ObjectOutside, 'o', 0, 31,
       4},
      {"exit beyond the grid", [](LevelModel& m) { m.Exits[0].CellX = 40; }, LevelRefusal::ExitCellOutside, 'e', 0, 31,
       20},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LevelModel m = Fixture();
    // Plant writes straight into the records, because the editing calls would clamp or wrap some
    // of these values before Validate saw them.
    c.Plant(m);
    std::vector<Problem> problems = Validate(m);
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared, since one change can cause a second fault: moving exit 0
    // to column 40 also takes it off its portal at (20, 20).
    const Problem& p = problems[0];
    EXPECT_EQ(p.Report.Reason, c.Reason) << p.Text;
    EXPECT_EQ(p.Record, c.Record);
    EXPECT_EQ(p.Index, c.Index);
    // Positions become cells by dividing by 64: object 0 at (300, 300) is in cell (4, 4). A
    // position of 5000 would give column 78 and is held to 31. A broken door link points at the
    // door's cell, not at the switch.
    EXPECT_EQ(p.CellX, c.CellX);
    EXPECT_EQ(p.CellY, c.CellY);
    EXPECT_FALSE(p.Text.empty());
  }
}

TEST(EditValidateTest, EveryProblemIsListedWithTheLevelsOwnNumbers) {
  LevelModel m = Fixture();
  // Two portals without exits, at (6, 5) and (9, 7). They are planted before the exits but are
  // expected after them in the list.
  m.Grid[5 * kGridSize + 6] = 10;
  m.Grid[7 * kGridSize + 9] = 10;
  AddExit(m, 4, 4, "bad");         // exit 1: a bad name
  AddExit(m, 12, 12, "fine.dat");  // exit 2: fine
  AddExit(m, 1, 0, "wall.dat");    // exit 3: on the edge wall
  std::vector<Problem> problems = Validate(m);
  // Two bad exits and two bare portals; exit 0 from the fixture and exit 2 add nothing.
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0].Report.Reason, LevelRefusal::ExitDestinationInvalid);
  EXPECT_EQ(problems[0].Index, 1);
  EXPECT_EQ(problems[1].Report.Reason, LevelRefusal::ExitNotOpen);
  EXPECT_EQ(problems[1].Index, 3) << "numbered as the level numbers it, not as the copy being checked";
  // A search from the end limited to position 0 succeeds only when the text begins with these
  // words.
  EXPECT_EQ(problems[1].Text.rfind("exit 3:", 0), 0u) << problems[1].Text;
  EXPECT_EQ(problems[2].Report.Reason, LevelRefusal::PortalWithoutExit);
  EXPECT_EQ(problems[3].Report.Reason, LevelRefusal::PortalWithoutExit);
  // The sum holds whichever of the two portals is listed first.
  EXPECT_EQ(problems[2].CellX + problems[3].CellX, 6 + 9);
}

TEST(EditValidateTest, EveryBadObjectIsListedNotOnlyTheFirst) {
  LevelModel m = Fixture();
  // The fixture already holds two objects, so the new ones are 2 to 5. Faults go on 2, 4 and 5,
  // with the sound object 3 between them to show that the check carries on past it.
  const size_t first = m.Objects.size();
  AddObject(m, 100, 100, 3);
  AddObject(m, 200, 200, 3);
  AddObject(m, 300, 300, 3);
  AddObject(m, 400, 400, 3);
  // Set on the record itself, since AddObject wraps a sprite number into 0 to 15.
  m.Objects[first].Sprite = 20;
  m.Objects[first + 2].Scale = 0x200000;
  m.Objects[first + 3].Sprite = 16;
  const std::vector<Problem> problems = Validate(m);
  ASSERT_EQ(problems.size(), 3u);
  const int32_t expected[3] = {static_cast<int32_t>(first), static_cast<int32_t>(first + 2),
                               static_cast<int32_t>(first + 3)};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(problems[i].Record, 'o');
    EXPECT_EQ(problems[i].Index, expected[i]);
  }
  EXPECT_EQ(problems[1].Report.Reason, LevelRefusal::ObjectScaleOutOfRange);
}

TEST(EditValidateTest, AVersionOneLevelIgnoresWhatItsVersionDoesNotRead) {
  LevelModel m = NewLevel();
  m.Version = 1;
  m.IgnoredFlags = 7;  // not read by version 1
  EXPECT_TRUE(Validate(m).empty());
  // Index 40 is column 8, row 1. A portal there is a fault even in version 1, so the flags are
  // skipped without the grid being skipped too.
  m.Grid[40] = 10;
  ASSERT_EQ(Validate(m).size(), 1u);
}

}  // namespace
}  // namespace tavik::edit

namespace tavik::edit {
namespace {

TEST(EditWarningsTest, TheEditorListsTheCheckersWarningsWithTheirPlaces) {
  LevelModel m = NewLevel();
  m.Grid[4 * kGridSize + 9] = 3;
  // Eight units inside the cell just made a wall, at (584, 264), which divides back to cell (9,
  // 4).
  AddObject(m, 9 * 64 + 8, 4 * 64 + 8, 13);
  AddExit(m, 6, 6, "nowhere.dat");
  // The folder does not exist, so the exit's level cannot load whatever is installed on the
  // machine running the test.
  const std::vector<Problem> found = Warnings(m, "/nonexistent-game-folder");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(found[0].Warning);
  EXPECT_EQ(found[0].Record, 'o');
  EXPECT_EQ(found[0].Index, 0);
  EXPECT_EQ(found[0].CellX, 9);
  EXPECT_EQ(found[0].CellY, 4);
  EXPECT_EQ(found[1].Record, 'e');
  EXPECT_NE(found[1].Text.find("cannot load from /nonexistent-game-folder/assets/nowhere.dat"), std::string::npos)
      << found[1].Text;
  EXPECT_TRUE(Validate(m).empty()) << "warnings are not refusals";
  // The game runs a level from the folder above the level's, and finds exits under its assets/.
  EXPECT_EQ(GameFolderOf("/work/campaign/assets/a.dat"), "/work/campaign");
}

}  // namespace
}  // namespace tavik::edit
