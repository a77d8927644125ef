// The editing session: a new level, snapshot steps, undo and redo, strokes.
#include "edit/model/edit_model.h"

namespace tavik::edit {

// A session keeps the working level apart from a list of whole-level snapshots: edits change Level
// freely, and Commit appends a copy only when the serialised result differs from the current step.
// Undo and redo copy a snapshot back through GoToStep. Whether work is unsaved is judged by step
// id, not position, so trimming old steps cannot confuse it. ResetSession has to come first, since
// Commit, AmendStep and IsDirty index History[Current].
const char* const kCellKindNames[16] = {
    "floor",        "wall slot 1",  "wall slot 2",  "wall slot 3",  "wall slot 4", "door closed",
    "door open",    "wall slot 7",  "glass",        "wall slot 9",  "portal",      "wall slot 11",
    "wall slot 12", "wall slot 13", "wall slot 14", "wall slot 15",
};

LevelModel NewLevel() {
  LevelModel m;
  for (int32_t y = 0; y < kGridSize; ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      bool edge = x == 0 || y == 0 || x == kGridSize - 1 || y == kGridSize - 1;
      m.Grid[y * kGridSize + x] = edge ? 1 : 0;
    }
  }
  return m;
}

bool SameLevel(const LevelModel& a, const LevelModel& b) {
  return a.Version == b.Version && leveltext::Serialise(a) == leveltext::Serialise(b);
}

void ResetSession(EditSession& s, const LevelModel& level, const std::string& path, int32_t openedVersion, bool saved) {
  s.Level = level;
  s.History.clear();
  // Ids start at 1 and run on across resets, so a SavedId of 0 matches no step and an old id is
  // not given again.
  s.History.push_back(EditStep{path.empty() ? "New level" : "Open", level, s.NextId++});
  s.Current = 0;
  s.SavedId = saved ? s.History[0].Id : 0;
  s.OpenedVersion = openedVersion;
  s.Path = path;
  s.InStroke = false;
  ++s.Generation;
}

void AmendStep(EditSession& s) {
  // Folding half a stroke into the current step would leave EndStroke's Commit no difference to
  // record, and undo would lose the stroke.
  if (s.InStroke) return;
  EditStep& step = s.History[static_cast<size_t>(s.Current)];
  // The step on disk no longer is once something is folded into it (a bake that came back after a save).
  if (step.Id == s.SavedId && !SameLevel(step.Level, s.Level)) s.SavedId = 0;
  step.Level = s.Level;
}

bool Commit(EditSession& s, const std::string& label) {
  if (SameLevel(s.Level, s.History[static_cast<size_t>(s.Current)].Level)) return false;
  // A commit after an undo drops the steps ahead: with Current at 2 of five steps, three are kept
  // and the new one becomes index 3.
  s.History.resize(static_cast<size_t>(s.Current) + 1);
  s.History.push_back(EditStep{label, s.Level, s.NextId++});
  // The oldest steps go first; a level is a few kilobytes, so a thousand steps are a few megabytes.
  if (s.History.size() > kMaxHistory) s.History.erase(s.History.begin());
  // Trimming shifts the indices, so Current comes from the size: 1001 steps become 1000, and
  // Current is 999.
  s.Current = static_cast<int32_t>(s.History.size()) - 1;
  return true;
}

bool CanUndo(const EditSession& s) { return !s.InStroke && s.Current > 0; }
bool CanRedo(const EditSession& s) { return !s.InStroke && s.Current + 1 < static_cast<int32_t>(s.History.size()); }

void GoToStep(EditSession& s, int32_t step) {
  if (s.InStroke || step < 0 || step >= static_cast<int32_t>(s.History.size())) return;
  s.Current = step;
  s.Level = s.History[static_cast<size_t>(step)].Level;
}

bool Undo(EditSession& s) {
  if (!CanUndo(s)) return false;
  GoToStep(s, s.Current - 1);
  return true;
}

bool Redo(EditSession& s) {
  if (!CanRedo(s)) return false;
  GoToStep(s, s.Current + 1);
  return true;
}

bool IsDirty(const EditSession& s) { return s.InStroke || s.History[static_cast<size_t>(s.Current)].Id != s.SavedId; }

void MarkSaved(EditSession& s) { s.SavedId = s.History[static_cast<size_t>(s.Current)].Id; }

void BeginStroke(EditSession& s) { s.InStroke = true; }

bool EndStroke(EditSession& s, const std::string& label) {
  if (!s.InStroke) return false;
  s.InStroke = false;
  return Commit(s, label);
}

}  // namespace tavik::edit
