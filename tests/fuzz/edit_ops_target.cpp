// Fuzz target: the level editor's operations (tools/edit/model), in any order with any arguments, on a small level.
//
// Each input is a script of operations, a few bytes each, run in an editing session with a step after each. Every
// operation must keep the records where the engine can take them (cell kinds, positions on the map, exits on the
// grid); the editor's list of problems must be empty exactly when the engine accepts the level; the level's text
// form must read back to the same file; and undo to the first step and redo to the last give back every byte.
#include <cstdint>
#include <string>
#include <vector>

#include "edit/model/edit_model.h"
#include "edit/model/edit_ops.h"
#include "fuzz_checks.h"

namespace {

using namespace tavik;
using namespace tavik::edit;

// The script's bytes, read as small numbers; zeros once it has run out.
struct Script {
  const uint8_t* At;
  size_t Left;
  uint32_t Byte() {
    if (Left == 0) return 0;
    --Left;
    return *At++;
  }
  // Around the grid, a little past its edges on both sides.
  int32_t Cell() { return static_cast<int32_t>(Byte() % 40) - 4; }
  // Map units, past both ends of 0..2047.
  int32_t Unit() { return static_cast<int32_t>((Byte() << 4) | (Byte() & 15)) - 1024; }
  // Any value a field might be handed, the extremes included.
  int64_t Value() {
    switch (Byte() % 4) {
      case 0:
        return static_cast<int32_t>(Byte()) - 8;
      case 1:
        return Unit();
      case 2:
        return static_cast<int64_t>(static_cast<int32_t>(Byte() << 24 | Byte() << 16 | Byte() << 8 | Byte()));
      default:
        return Byte() % 2 == 0 ? INT64_MIN : INT64_MAX;
    }
  }
  int32_t Index(size_t count) { return static_cast<int32_t>(Byte() % (count + 1)); }  // one past the end too
};

// A level with one of each record, so that every operation has something to work on.
LevelModel Start() {
  LevelModel m = NewLevel();
  SetCellKind(m, 6, 4, 5);
  SetCellKind(m, 20, 20, 10);
  const int32_t lever = AddObject(m, 5 * 64 + 32, 4 * 64 + 32, 12);
  LinkSwitchToDoor(m, lever, 6, 4);
  AddObject(m, 10 * 64, 10 * 64, 2);
  AddExit(m, 20, 20, "next.dat");
  AddLight(m, 8 * 64, 8 * 64);
  std::string error;
  SetTextUtf8(m, 0, "Hello", error);
  AddSceneEvent(m, static_cast<uint8_t>(SceneEventType::ShowSubtitle), 0, CameraPlace{});
  return m;
}

void Apply(LevelModel& m, Script& s, LevelPiece& copied) {
  switch (s.Byte() % 26) {
    case 0: {
      const int32_t x = s.Cell(), y = s.Cell();
      SetCellKind(m, x, y, static_cast<uint8_t>(s.Byte() % 17));
      break;
    }
    case 1: {
      const int32_t x0 = s.Cell(), y0 = s.Cell(), x1 = s.Cell(), y1 = s.Cell();
      DrawLine(m, x0, y0, x1, y1, static_cast<uint8_t>(s.Byte() % 16));
      break;
    }
    case 2: {
      const int32_t x0 = s.Cell(), y0 = s.Cell(), x1 = s.Cell(), y1 = s.Cell();
      DrawRectangle(m, RectBetween(x0, y0, x1, y1), static_cast<uint8_t>(s.Byte() % 16), s.Byte() % 2 == 0);
      break;
    }
    case 3: {
      const int32_t x = s.Cell(), y = s.Cell();
      FloodFill(m, x, y, static_cast<uint8_t>(s.Byte() % 16));
      break;
    }
    case 4: {
      const CellRect r{s.Cell(), s.Cell(), s.Cell(), s.Cell()};
      const int32_t dx = s.Cell() * 2, dy = s.Cell() * 2;
      MoveCells(m, r, dx, dy);
      break;
    }
    case 5: {
      const CellRect r{s.Cell(), s.Cell(), s.Cell(), s.Cell()};
      copied = CopyPiece(m, r);
      // The piece through the system clipboard's text, as another editor would paste it.
      LevelPiece back;
      std::string error;
      if (!copied.Empty() && s.Byte() % 2 == 0) {
        if (!ParsePieceText(PieceText(copied), back, error)) fuzz::Fail("edit_ops", "a copied piece reads back");
        if (back.Cells.Cells != copied.Cells.Cells || back.Objects.size() != copied.Objects.size() ||
            back.Lights.size() != copied.Lights.size() || back.Exits.size() != copied.Exits.size()) {
          fuzz::Fail("edit_ops", "a piece's text holds the piece");
        }
      }
      break;
    }
    case 6: {
      const int32_t x = s.Cell() * 2, y = s.Cell() * 2;
      PastePiece(m, copied, x, y);
      break;
    }
    case 7:
      CutPiece(m, CellRect{s.Cell(), s.Cell(), s.Cell(), s.Cell()});
      break;
    case 8: {
      const int32_t x = s.Unit(), y = s.Unit();
      AddObject(m, x, y, s.Byte());
      break;
    }
    case 9: {
      const int32_t i = s.Index(m.Objects.size());
      const auto field = static_cast<ObjectField>(s.Byte() % 5);
      SetObjectField(m, i, field, s.Value());
      break;
    }
    case 10: {
      const int32_t i = s.Index(m.Objects.size()), x = s.Cell(), y = s.Cell();
      LinkSwitchToDoor(m, i, x, y);
      SetDoorNeedsKey(m, s.Index(m.Objects.size()), s.Byte() % 2 == 0);
      break;
    }
    case 11:
      DeleteObject(m, s.Index(m.Objects.size()));
      break;
    case 12:
      DuplicateObject(m, s.Index(m.Objects.size()));
      break;
    case 13: {
      const int32_t x = s.Cell(), y = s.Cell();
      AddExit(m, x, y, "next.dat");
      break;
    }
    case 14: {
      const int32_t i = s.Index(m.Exits.size());
      const auto field = static_cast<ExitField>(s.Byte() % 4);
      SetExitField(m, i, field, s.Value());
      DeleteExit(m, s.Byte() % 8 == 0 ? s.Index(m.Exits.size()) : -1);
      break;
    }
    case 15: {
      const int32_t x = s.Unit(), y = s.Unit();
      AddLight(m, x, y);
      break;
    }
    case 16: {
      const int32_t i = s.Index(m.Lights.size());
      const auto field = static_cast<LightField>(s.Byte() % 7);
      SetLightField(m, i, field, s.Value());
      DeleteLight(m, s.Byte() % 8 == 0 ? s.Index(m.Lights.size()) : -1);
      break;
    }
    case 17: {
      const auto field = static_cast<LightingField>(s.Byte() % 6);
      SetLighting(m, field, s.Value());
      break;
    }
    case 18: {
      const auto field = static_cast<LevelField>(s.Byte() % 6);
      SetLevelField(m, field, s.Value());
      break;
    }
    case 19: {
      const auto type = static_cast<uint8_t>(s.Byte() % 10);
      const auto time = static_cast<uint32_t>(s.Value());
      AddSceneEvent(m, type, time, CameraPlace{s.Unit(), s.Unit(), s.Unit()});
      break;
    }
    case 20: {
      const int32_t i = s.Index(m.Events.size());
      const auto field = static_cast<EventField>(s.Byte() % 5);
      SetEventField(m, i, field, s.Value());
      DeleteEvent(m, s.Byte() % 8 == 0 ? s.Index(m.Events.size()) : -1);
      break;
    }
    case 21: {
      static const char* const kTexts[] = {"Hi", "\xd0\x9f\xd1\x80\xd0\xb8", "a\nb", "\xc3\xbc", "\xc0\x80"};
      std::string error;
      const int32_t i = s.Index(m.Texts.size());
      SetTextUtf8(m, i, kTexts[s.Byte() % 5], error);
      break;
    }
    case 22: {
      const int32_t x = s.Cell(), y = s.Cell();
      PaintLightmapCell(m, x, y, s.Byte() << 16 | s.Byte() << 8 | s.Byte());
      break;
    }
    case 23: {
      const int32_t i = s.Index(m.Objects.size()), x = s.Unit(), y = s.Unit();
      MoveObject(m, i, x, y);
      break;
    }
    case 24: {
      const int32_t i = s.Index(m.Lights.size()), x = s.Unit(), y = s.Unit();
      MoveLight(m, i, x, y);
      break;
    }
    default: {
      const int32_t x = s.Cell(), y = s.Cell();
      SetStart(m, x, y, s.Unit());
      break;
    }
  }
}

// What no operation may leave: a record the engine could not even hold.
void CheckRanges(const LevelModel& m) {
  for (uint8_t cell : m.Grid) {
    if (cell > 15) fuzz::Fail("edit_ops", "cell kinds stay 0..15");
  }
  for (const LevelObject& o : m.Objects) {
    if (o.X < 0 || o.Y < 0 || o.X > 2047 || o.Y > 2047) fuzz::Fail("edit_ops", "objects stay on the map");
  }
  for (const LightSource& l : m.Lights) {
    if (l.X < 0 || l.Y < 0 || l.X > 2047 || l.Y > 2047) fuzz::Fail("edit_ops", "lights stay on the map");
  }
  for (const LevelExit& e : m.Exits) {
    if (e.CellX >= kGridSize || e.CellY >= kGridSize) fuzz::Fail("edit_ops", "exits stay on the grid");
  }
  if (m.Objects.size() > size_t{kMaxObjects} || m.Lights.size() > size_t{kMaxLevelLights} ||
      m.Exits.size() > size_t{kMaxExits} || m.Events.size() > size_t{kMaxEvents} ||
      m.Texts.size() > size_t{kMaxTexts}) {
    fuzz::Fail("edit_ops", "records stay within their capacities");
  }
  if (m.FractionX.size() != m.Objects.size() || m.FractionY.size() != m.Objects.size()) {
    fuzz::Fail("edit_ops", "version 1's fractions stay beside the objects");
  }
  if (m.StartX >= kGridSize || m.StartY >= kGridSize) fuzz::Fail("edit_ops", "the start stays on the grid");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return -1;
  Script script{data, size};
  EditSession session;
  ResetSession(session, Start(), "", 0, true);
  std::vector<std::vector<uint8_t>> steps = {leveltext::Serialise(session.Level)};
  LevelPiece copied;
  while (script.Left > 0) {
    Apply(session.Level, script, copied);
    if (Commit(session, "step")) steps.push_back(leveltext::Serialise(session.Level));
    const LevelModel& m = session.Level;
    CheckRanges(m);
    LevelModel work = m;
    work.Version = SaveVersion(m, 0);
    const std::vector<uint8_t> file = leveltext::Serialise(work);
    LoadReport report;
    if (EngineAccepts(file, report) != Validate(m).empty()) {
      fuzz::Fail("edit_ops", "the problems are none exactly when the engine takes the level");
    }
    leveltext::LevelModel back;
    leveltext::TextError error;
    if (!leveltext::ParseLevelText(leveltext::DumpLevelText(work), back, error)) {
      fuzz::Fail("edit_ops", "the level's text form reads back");
    }
    if (leveltext::Serialise(back) != file) fuzz::Fail("edit_ops", "the text form holds the very level");
  }
  size_t at = steps.size() - 1;
  while (Undo(session)) {
    if (at == 0 || leveltext::Serialise(session.Level) != steps[--at])
      fuzz::Fail("edit_ops", "undo gives back the steps");
  }
  while (Redo(session)) {
    if (++at >= steps.size() || leveltext::Serialise(session.Level) != steps[at]) {
      fuzz::Fail("edit_ops", "redo gives back the steps");
    }
  }
  return 0;
}
