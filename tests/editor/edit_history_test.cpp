// Undo and redo: snapshots per step, a stroke as one step, the saved mark, the history's bound.
#include <gtest/gtest.h>

#include "edit/model/edit_model.h"

namespace tavik::edit {
namespace {

// Levels are compared by their serialised bytes, so a difference in any field that gets written
// fails the test, not only one in the cell a test touched.
std::vector<uint8_t> Bytes(const LevelModel& m) { return leveltext::Serialise(m); }

TEST(EditHistoryTest, AStrokeIsOneStepAndUndoGivesBackEveryByte) {
  EditSession s;
  ResetSession(s, NewLevel(), "", 0, true);
  const auto start = Bytes(s.Level);
  BeginStroke(s);
  // Ten cells change with no commit between them, so EndStroke has to gather them into a single
  // step.
  for (int32_t x = 2; x < 12; ++x) SetCellKind(s.Level, x, 4, 2);
  EXPECT_FALSE(CanUndo(s)) << "nothing is undone in the middle of a stroke";
  ASSERT_TRUE(EndStroke(s, "Pencil"));
  // ResetSession puts the starting level in as step 0, so one stroke makes two entries.
  EXPECT_EQ(s.History.size(), 2u);
  const auto stroke = Bytes(s.Level);
  AddObject(s.Level, 100, 100, 11);
  ASSERT_TRUE(Commit(s, "Place object"));
  AddLight(s.Level, 300, 300);
  ASSERT_TRUE(Commit(s, "Place light"));  // the level becomes version 5
  const auto lit = Bytes(s.Level);
  ASSERT_TRUE(Undo(s));
  ASSERT_TRUE(Undo(s));
  EXPECT_EQ(Bytes(s.Level), stroke);
  ASSERT_TRUE(Undo(s));
  EXPECT_EQ(Bytes(s.Level), start);
  EXPECT_FALSE(Undo(s));
  // Steps count from 0: start, stroke, object, light. Step 3 is therefore the newest, and Redo has
  // nothing left after it.
  GoToStep(s, 3);
  EXPECT_EQ(Bytes(s.Level), lit);
  EXPECT_FALSE(Redo(s));
}

TEST(EditHistoryTest, AnEditAfterUndoDropsTheRedoAndNoChangeMakesNoStep) {
  EditSession s;
  ResetSession(s, NewLevel(), "a.dat", 1, true);
  SetCellKind(s.Level, 3, 3, 4);
  Commit(s, "one");
  SetCellKind(s.Level, 4, 3, 4);
  Commit(s, "two");
  Undo(s);
  // The session stands at "one" here, with "two" still ahead as a redo until the next commit cuts
  // it off.
  SetCellKind(s.Level, 5, 3, 7);
  EXPECT_TRUE(Commit(s, "three"));
  EXPECT_FALSE(CanRedo(s));
  EXPECT_EQ(s.History.back().Label, "three");
  EXPECT_EQ(CellAt(s.Level, 4, 3), 0);
  // Undo walks back past "three" to "one", never into the dropped "two".
  ASSERT_TRUE(Undo(s));
  EXPECT_EQ(s.History[static_cast<size_t>(s.Current)].Label, "one");
  EXPECT_EQ(CellAt(s.Level, 3, 3), 4);
  EXPECT_EQ(CellAt(s.Level, 4, 3), 0);
  EXPECT_EQ(CellAt(s.Level, 5, 3), 0);
  ASSERT_TRUE(Undo(s));
  EXPECT_EQ(CellAt(s.Level, 3, 3), 0);
  EXPECT_FALSE(CanUndo(s));
  ASSERT_TRUE(Redo(s));
  ASSERT_TRUE(Redo(s));
  EXPECT_EQ(CellAt(s.Level, 5, 3), 7);
  EXPECT_EQ(CellAt(s.Level, 4, 3), 0);
  EXPECT_FALSE(Commit(s, "nothing")) << "a commit without a change makes no step";
  BeginStroke(s);
  EXPECT_FALSE(EndStroke(s, "empty stroke"));
}

TEST(EditHistoryTest, TheSavedMarkFollowsUndoAndRedo) {
  EditSession s;
  ResetSession(s, NewLevel(), "a.dat", 1, true);
  EXPECT_FALSE(IsDirty(s));
  SetCellKind(s.Level, 3, 3, 4);
  Commit(s, "one");
  EXPECT_TRUE(IsDirty(s));
  MarkSaved(s);
  EXPECT_FALSE(IsDirty(s));
  // The mark stays with the step that was saved, so leaving it makes the level dirty and returning
  // to it makes it clean again.
  Undo(s);
  EXPECT_TRUE(IsDirty(s)) << "the file on disk holds the undone edit";
  Redo(s);
  EXPECT_FALSE(IsDirty(s));
  EditSession recovered;
  ResetSession(recovered, s.Level, "a.dat", 1, false);
  EXPECT_TRUE(IsDirty(recovered)) << "a recovered level is not what the file holds";
}

TEST(EditHistoryTest, TheOldestStepsGoPastTheBound) {
  EditSession s;
  ResetSession(s, NewLevel(), "", 0, true);
  // With the starting step this makes kMaxHistory + 6 entries, so the six oldest have to go.
  for (size_t i = 0; i < kMaxHistory + 5; ++i) {
    const int32_t cell = static_cast<int32_t>(i % 900);
    // Every pass must change the level, or Commit would return false. The 900 inner cells are
    // filled with kind 1, then the next round writes kind 2: i = 0 sets (1, 1) to 1 and i = 900
    // sets it to 2.
    SetCellKind(s.Level, 1 + cell % 30, 1 + cell / 30, static_cast<uint8_t>(1 + (i / 900) % 2));
    ASSERT_TRUE(Commit(s, "step"));
  }
  EXPECT_EQ(s.History.size(), kMaxHistory);
  EXPECT_EQ(s.Current, static_cast<int32_t>(kMaxHistory) - 1);
  // The saved step was the starting one, which has been dropped; the mark must not slide onto a
  // step that took its index.
  EXPECT_TRUE(IsDirty(s));
}

}  // namespace
}  // namespace tavik::edit
