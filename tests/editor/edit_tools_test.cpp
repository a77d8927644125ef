// The grid tools, one table of cases per tool, each undone and redone through the history byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit/model/edit_model.h"
#include "edit/model/edit_ops.h"

namespace tavik::edit {
namespace {

// A small fixture: the new level (walls round the edge) with a wall of kind 3 across row 10 from x 1 to 20 and
// a closed door at (10, 10).
LevelModel Fixture() {
  LevelModel m = NewLevel();
  for (int32_t x = 1; x <= 20; ++x) m.Grid[10 * kGridSize + x] = 3;
  m.Grid[10 * kGridSize + 10] = 5;
  return m;
}

struct ToolCase {
  const char* Name;
  std::function<void(LevelModel&)> Apply;
  // Cells expected after the tool, as (x, y, kind); every other cell keeps its kind.
  std::vector<std::array<int32_t, 3>> Changed;
};

// Runs a case through a session: the edit is one step, undo gives back the bytes before it, redo those after.
void RunCase(const ToolCase& c) {
  SCOPED_TRACE(c.Name);
  EditSession s;
  ResetSession(s, Fixture(), "", 0, true);
  const std::vector<uint8_t> before = leveltext::Serialise(s.Level);
  c.Apply(s.Level);
  LevelModel expected = Fixture();
  for (const auto& cell : c.Changed) expected.Grid[cell[1] * kGridSize + cell[0]] = static_cast<uint8_t>(cell[2]);
  for (int32_t i = 0; i < kCellCount; ++i) {
    ASSERT_EQ(s.Level.Grid[i], expected.Grid[i]) << "cell (" << i % kGridSize << ", " << i / kGridSize << ")";
  }
  const bool changed = !c.Changed.empty();
  ASSERT_EQ(Commit(s, c.Name), changed);
  const std::vector<uint8_t> after = leveltext::Serialise(s.Level);
  if (!changed) return;
  EXPECT_TRUE(IsDirty(s));
  ASSERT_TRUE(Undo(s));
  EXPECT_EQ(leveltext::Serialise(s.Level), before);
  EXPECT_FALSE(IsDirty(s));
  ASSERT_TRUE(Redo(s));
  EXPECT_EQ(leveltext::Serialise(s.Level), after);
}

TEST(EditToolsTest, PencilAndLine) {
  const ToolCase cases[] = {
      {"one cell", [](LevelModel& m) { SetCellKind(m, 4, 4, 7); }, {{4, 4, 7}}},
      {"the same kind again changes nothing", [](LevelModel& m) { SetCellKind(m, 10, 10, 5); }, {}},
      {"outside the grid is ignored", [](LevelModel& m) { SetCellKind(m, 32, 4, 7); }, {}},
      {"a kind above 15 is refused", [](LevelModel& m) { SetCellKind(m, 4, 4, 16); }, {}},
      {"horizontal line, both ends",
       [](LevelModel& m) { DrawLine(m, 3, 5, 6, 5, 2); },
       {{3, 5, 2}, {4, 5, 2}, {5, 5, 2}, {6, 5, 2}}},
      {"diagonal line leaves no gap",
       [](LevelModel& m) { DrawLine(m, 2, 2, 5, 5, 9); },
       {{2, 2, 9}, {3, 3, 9}, {4, 4, 9}, {5, 5, 9}}},
      {"steep line backwards",
       [](LevelModel& m) { DrawLine(m, 4, 6, 3, 2, 4); },
       {{4, 6, 4}, {4, 5, 4}, {3, 4, 4}, {3, 3, 4}, {3, 2, 4}}},
      {"a line running off the grid keeps its inside cells",
       [](LevelModel& m) { DrawLine(m, 29, 3, 33, 3, 8); },
       {{29, 3, 8}, {30, 3, 8}, {31, 3, 8}}},
  };
  for (const ToolCase& c : cases) RunCase(c);
}

TEST(EditToolsTest, Rectangle) {
  const ToolCase cases[] = {
      {"outline",
       [](LevelModel& m) { DrawRectangle(m, RectBetween(4, 4, 6, 6), 2, false); },
       {{4, 4, 2}, {5, 4, 2}, {6, 4, 2}, {4, 5, 2}, {6, 5, 2}, {4, 6, 2}, {5, 6, 2}, {6, 6, 2}}},
      {"filled, corners given backwards",
       [](LevelModel& m) { DrawRectangle(m, RectBetween(5, 3, 4, 2), 7, true); },
       {{4, 2, 7}, {5, 2, 7}, {4, 3, 7}, {5, 3, 7}}},
      {"one cell", [](LevelModel& m) { DrawRectangle(m, RectBetween(8, 8, 8, 8), 1, false); }, {{8, 8, 1}}},
      // Three by three, so that the middle cell tells a filled rectangle from an outline.
      {"filled (Shift) holds its middle",
       [](LevelModel& m) { DrawRectangle(m, RectBetween(4, 4, 6, 6), 2, true); },
       {{4, 4, 2}, {5, 4, 2}, {6, 4, 2}, {4, 5, 2}, {5, 5, 2}, {6, 5, 2}, {4, 6, 2}, {5, 6, 2}, {6, 6, 2}}},
  };
  for (const ToolCase& c : cases) RunCase(c);
}

TEST(EditToolsTest, FloodFill) {
  // The door at (10, 10) and the wall of row 10 shut the top room (rows 1..9, x 1..20) off from the rest only
  // up to column 20; past it the floor runs on, so a fill of the top room floods the whole inside floor.
  EditSession s;
  LevelModel m = Fixture();
  for (int32_t y = 1; y <= 10; ++y) m.Grid[y * kGridSize + 21] = 1;  // close the room at column 21
  EXPECT_EQ(FloodFill(m, 2, 2, 8), 20 * 9);
  EXPECT_EQ(CellAt(m, 20, 9), 8);
  EXPECT_EQ(CellAt(m, 22, 2), 0) << "past the closing wall";
  EXPECT_EQ(CellAt(m, 2, 11), 0) << "below the wall";
  EXPECT_EQ(FloodFill(m, 2, 2, 8), 0) << "filling with the same kind";
  EXPECT_EQ(FloodFill(m, 40, 2, 8), 0) << "outside the grid";
  const ToolCase cases[] = {
      {"a wall run of one kind up to the door that breaks it",
       [](LevelModel& level) { FloodFill(level, 1, 10, 4); },
       {{1, 10, 4}, {2, 10, 4}, {3, 10, 4}, {4, 10, 4}, {5, 10, 4}, {6, 10, 4}, {7, 10, 4}, {8, 10, 4}, {9, 10, 4}}},
      {"a single door", [](LevelModel& level) { FloodFill(level, 10, 10, 6); }, {{10, 10, 6}}},
  };
  for (const ToolCase& c : cases) RunCase(c);
}

TEST(EditToolsTest, EyedropperReadsTheKindAndTheOutsideIsWall) {
  const LevelModel m = Fixture();
  const struct {
    int32_t X, Y, Kind;
  } cases[] = {{10, 10, 5}, {9, 10, 3}, {5, 5, 0}, {0, 0, 1}, {-1, 4, 1}, {4, 32, 1}};
  for (const auto& c : cases) EXPECT_EQ(CellAt(m, c.X, c.Y), c.Kind) << c.X << ", " << c.Y;
}

TEST(EditToolsTest, TheEyedropperPicksTheCellUnderTheCursorNotItsMirror) {
  // Cells whose mirrors (y, x) hold another kind.
  LevelModel m = Fixture();
  m.Grid[3 * kGridSize + 12] = 9;
  const struct {
    int32_t X, Y, Kind;
  } cases[] = {{12, 3, 9}, {3, 12, 0}, {10, 10, 5}, {15, 10, 3}, {10, 15, 0}, {0, 7, 1}};
  for (const auto& c : cases) EXPECT_EQ(PickKind(m, c.X, c.Y), c.Kind) << c.X << ", " << c.Y;
}

TEST(EditToolsTest, SelectionCopyPasteMoveClear) {
  const ToolCase cases[] = {
      {"paste a copy of the door and its neighbours",
       [](LevelModel& m) { PasteCells(m, CopyCells(m, RectBetween(9, 10, 11, 10)), 3, 3); },
       {{3, 3, 3}, {4, 3, 5}, {5, 3, 3}}},
      {"a paste hanging off the grid keeps what fits",
       [](LevelModel& m) { PasteCells(m, CopyCells(m, RectBetween(9, 10, 11, 10)), 30, 5); },
       {{30, 5, 3}, {31, 5, 5}}},
      {"move leaves floor behind",
       [](LevelModel& m) { MoveCells(m, RectBetween(10, 10, 11, 10), 0, 2); },
       {{10, 10, 0}, {11, 10, 0}, {10, 12, 5}, {11, 12, 3}}},
      {"move onto itself shifted by one keeps the overlap",
       [](LevelModel& m) { MoveCells(m, RectBetween(9, 10, 11, 10), 1, 0); },
       {{9, 10, 0}, {10, 10, 3}, {11, 10, 5}}},
      {"clear", [](LevelModel& m) { ClearCells(m, RectBetween(9, 10, 10, 10)); }, {{9, 10, 0}, {10, 10, 0}}},
      // A selection left hanging over the edge (a paste at the edge, a move there) holds no cells beyond it: moved
      // back, it brings no walls in from outside.
      {"a selection hanging over the edge moves only its cells on the grid",
       [](LevelModel& m) {
         MoveCells(m, CellRect{29, 9, 5, 3}, -4, 0);
       },
       {{31, 9, 0}, {31, 10, 0}, {31, 11, 0}, {27, 9, 1}, {27, 10, 1}, {27, 11, 1}}},
  };
  for (const ToolCase& c : cases) RunCase(c);
}

TEST(EditToolsTest, MoveTakesObjectsLightsAndExitsOnTheCells) {
  LevelModel m = Fixture();
  AddObject(m, 5 * 64 + 10, 5 * 64 + 20, 11);
  AddObject(m, 8 * 64, 8 * 64, 11);  // outside the selection
  AddLight(m, 5 * 64 + 32, 6 * 64 + 32);
  AddExit(m, 6, 6, "next.dat");
  MoveCells(m, RectBetween(5, 5, 6, 6), 2, -1);
  EXPECT_EQ(m.Objects[0].X, 7 * 64 + 10);
  EXPECT_EQ(m.Objects[0].Y, 4 * 64 + 20);
  EXPECT_EQ(m.Objects[1].X, 8 * 64);
  EXPECT_EQ(m.Lights[0].X, 7 * 64 + 32);
  EXPECT_EQ(m.Lights[0].Y, 5 * 64 + 32);
  EXPECT_EQ(m.Exits[0].CellX, 8);
  EXPECT_EQ(m.Exits[0].CellY, 5);
}

// A room moved with its door keeps a level the engine takes: its switches work the door at its new place, what
// is moved off the grid goes with the cells, and a moved exit replaces the one of the cell it lands on.
TEST(EditToolsTest, AMoveKeepsDoorLinksAndDropsWhatFallsOffTheGrid) {
  LevelModel m = NewLevel();
  SetCellKind(m, 5, 5, 5);
  SetCellKind(m, 5, 6, 6);
  SetCellKind(m, 8, 8, 10);
  SetCellKind(m, 5, 8, 10);
  const int32_t inside = AddObject(m, 4 * 64 + 32, 5 * 64 + 32, 3);
  SetObjectField(m, inside, ObjectField::Behaviour, DoorLinkWord(5, 5, true));
  const int32_t outside = AddObject(m, 12 * 64, 12 * 64, 3);
  SetObjectField(m, outside, ObjectField::Behaviour, DoorLinkWord(5, 6, false));
  AddExit(m, 5, 8, "moved.dat");
  AddExit(m, 8, 8, "replaced.dat");
  ASSERT_TRUE(Validate(m).empty()) << Validate(m)[0].Text;
  MoveCells(m, RectBetween(4, 5, 5, 8), 3, 0);
  EXPECT_EQ(CellAt(m, 8, 5), 5);
  EXPECT_EQ(m.Objects[0].X, 7 * 64 + 32);
  EXPECT_EQ(BehaviourWords(m.Objects[0].Behaviour), "door-link 8 5 key");
  EXPECT_EQ(BehaviourWords(m.Objects[1].Behaviour), "door-link 8 6") << "a switch outside follows its door too";
  ASSERT_EQ(m.Exits.size(), 1u);
  EXPECT_EQ(ExitDestinationName(m, 0), "moved.dat");
  EXPECT_EQ(m.Exits[0].CellX, 8);
  EXPECT_TRUE(Validate(m).empty()) << Validate(m)[0].Text;

  // Off the edge: the object, the light and the exit on the cells that leave the grid go; the switch of the door
  // moved off keeps standing, a plain switch now.
  SetCellKind(m, 29, 20, 10);
  AddObject(m, 29 * 64 + 32, 5 * 64 + 32, 4);
  AddLight(m, 29 * 64 + 32, 5 * 64 + 32);
  AddExit(m, 29, 20, "off.dat");
  MoveCells(m, RectBetween(8, 5, 8, 5), 24, 0);
  MoveCells(m, RectBetween(29, 5, 29, 20), 3, 0);
  EXPECT_EQ(m.Objects.size(), 2u);
  EXPECT_EQ(m.Objects[0].Behaviour, 5u);
  EXPECT_EQ(BehaviourWords(m.Objects[1].Behaviour), "door-link 8 6");
  EXPECT_TRUE(m.Lights.empty());
  ASSERT_EQ(m.Exits.size(), 1u);
  EXPECT_EQ(ExitDestinationName(m, 0), "moved.dat");
  EXPECT_TRUE(Validate(m).empty()) << Validate(m)[0].Text;
}

}  // namespace
}  // namespace tavik::edit
