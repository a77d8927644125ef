// Validation of the level in memory with the engine's own loader, listing every problem it can find.
#include <algorithm>
#include <memory>

#include "edit/model/edit_model.h"
#include "edit/model/edit_view.h"
#include "world/level_file.h"

namespace tavik::edit {

namespace {

using R = LevelRefusal;

// The loader's staging, made once on first use; nothing is ever installed from it.
LevelStaging& Scratch() {
  static std::unique_ptr<LevelStaging> staging = std::make_unique<LevelStaging>();
  return *staging;
}

// Compares the numeric values of the reasons, so the ranges used below depend on the order in
// which LevelRefusal declares them. A reason inserted inside a range joins it.
bool Between(R r, R first, R last) {
  return static_cast<int32_t>(r) >= static_cast<int32_t>(first) &&
         static_cast<int32_t>(r) <= static_cast<int32_t>(last);
}

// The letter tells Validate which list the report's Index points into; 0 means none of these
// lists.
char RecordOf(R r) {
  if (Between(r, R::LightXOutOfRange, R::LightColourOutOfRange)) return 'l';
  if (Between(r, R::TextNotTerminated, R::TextBadByte)) return 't';
  if (Between(r, R::EventTimeBackwards, R::LastEventNotEnd)) return 'v';
  if (Between(r, R::ObjectOutside, R::DoorLinkDuplicate)) return 'o';
  if (Between(r, R::ExitCellOutside, R::ExitDuplicate)) return 'e';
  return 0;
}

template <typename T>
void EraseAt(std::vector<T>& v, int32_t index) {
  // An index outside the list erases nothing, so the loader's index can be passed on as it is.
  if (index >= 0 && index < static_cast<int32_t>(v.size())) v.erase(v.begin() + index);
}

}  // namespace

bool StageLevelBytes(WorldState& w, const std::vector<uint8_t>& bytes, LoadReport& report) {
  return ReadLevelBytes(w.Staging, bytes.data(), static_cast<uint32_t>(bytes.size()), -1, -1, 0, &report);
}

bool EngineAccepts(const std::vector<uint8_t>& bytes, LoadReport& report) {
  return ReadLevelBytes(Scratch(), bytes.data(), static_cast<uint32_t>(bytes.size()), -1, -1, 0, &report);
}

namespace {

// The copy being checked, with where each of its records came from in the level as records are set aside.
struct Checking {
  LevelModel Work;
  std::vector<int32_t> Objects, Exits, Events, Lights;
};

std::vector<int32_t> Numbers(size_t count) {
  std::vector<int32_t> numbers;
  for (size_t i = 0; i < count; ++i) numbers.push_back(static_cast<int32_t>(i));
  return numbers;
}

// The record's number in the level itself, not in the copy.
int32_t OriginalIndex(const Checking& c, char record, int32_t at) {
  const std::vector<int32_t>* map = record == 'o'   ? &c.Objects
                                    : record == 'e' ? &c.Exits
                                    : record == 'v' ? &c.Events
                                    : record == 'l' ? &c.Lights
                                                    : nullptr;
  if (map == nullptr || at < 0 || at >= static_cast<int32_t>(map->size())) return at;
  return (*map)[static_cast<size_t>(at)];
}

bool IsStartReason(R r) {
  return Between(r, R::BadStartX, R::BadStartAngle) || Between(r, R::StartOutside, R::StartNotOpen);
}

// The cell a problem points at: the loader's own, else the record's, else the start's.
void Locate(const LevelModel& m, Problem& p) {
  const auto index = static_cast<size_t>(p.Index);
  if (p.Record == 'o' && p.Index >= 0 && p.CellX < 0) {
    p.CellX = m.Objects[index].X >> kCellShift;
    p.CellY = m.Objects[index].Y >> kCellShift;
  }
  if (p.Record == 'e' && p.Index >= 0 && p.CellX < 0) {
    p.CellX = m.Exits[index].CellX;
    p.CellY = m.Exits[index].CellY;
  }
  if (p.Record == 'l' && p.Index >= 0 && p.CellX < 0) {
    p.CellX = (m.Lights[index].X >> kCellShift) & 31;
    p.CellY = (m.Lights[index].Y >> kCellShift) & 31;
  }
  if (IsStartReason(p.Report.Reason)) {
    p.CellX = static_cast<int32_t>(m.StartX);
    p.CellY = static_cast<int32_t>(m.StartY);
  }
  // A record a text level puts beyond the grid is shown, and selected, at the nearest cell of the grid.
  if (p.CellX >= 0 && p.CellY >= 0) {
    p.CellX = std::min(p.CellX, kGridSize - 1);
    p.CellY = std::min(p.CellY, kGridSize - 1);
  }
}

// The loader's refusal in the level's own numbering and words, at its place.
Problem Describe(const LevelModel& m, const Checking& c, const LoadReport& report) {
  Problem p;
  p.Record = RecordOf(report.Reason);
  p.Index = OriginalIndex(c, p.Record, report.Index);
  p.Report = report;
  p.Report.Index = p.Index;
  char words[256];
  DescribeLoadReport(p.Report, words, sizeof(words));
  p.Text = words;
  p.CellX = report.CellX;
  p.CellY = report.CellY;
  Locate(m, p);
  return p;
}

// Moves the start to the first open cell; false when the grid has none.
bool MoveStartToOpenCell(LevelModel& work) {
  for (int32_t i = 0; i < kCellCount; ++i) {
    if (!IsOpenKind(work.Grid[i])) continue;
    work.StartX = static_cast<uint32_t>(i % kGridSize);
    work.StartY = static_cast<uint32_t>(i / kGridSize);
    work.StartAngle = 0;
    return true;
  }
  return false;
}

// Sets the cause of a refusal aside in the copy (a harmless record in its place, or the record removed), so the
// next pass can find what lies behind it. False when nothing can be set aside and the search ends.
bool SetAside(Checking& c, const LoadReport& report) {
  LevelModel& work = c.Work;
  const R reason = report.Reason;
  const int32_t at = report.Index;
  switch (RecordOf(reason)) {
    case 'o':
      // Replaced, not removed: later objects keep their numbers, and door links their order.
      if (at >= 0 && at < static_cast<int32_t>(work.Objects.size()))
        work.Objects[static_cast<size_t>(at)] = LevelObject{32, 32, 0, 0, 0, 0};
      return true;
    case 'e':
      EraseAt(work.Exits, at);
      EraseAt(c.Exits, at);
      return true;
    case 'l':
      EraseAt(work.Lights, at);
      EraseAt(c.Lights, at);
      return true;
    case 't':
      if (at >= 0 && at < static_cast<int32_t>(work.Texts.size()))
        work.Texts[static_cast<size_t>(at)] = SceneText{"a.wav"};
      return true;
    case 'v':
      if (reason == R::LastEventNotEnd) {
        SceneEvent end{};
        end.Time = work.Events.empty() ? 0 : work.Events.back().Time;
        work.Events.push_back(end);
        c.Events.push_back(-1);
      } else if (reason == R::EventTimeBackwards && at > 0 && at < static_cast<int32_t>(work.Events.size())) {
        work.Events[static_cast<size_t>(at)].Time = work.Events[static_cast<size_t>(at) - 1].Time;
      } else {
        EraseAt(work.Events, at);
        EraseAt(c.Events, at);
      }
      return true;
    default:
      break;
  }
  if (reason == R::PortalWithoutExit || reason == R::CellKindInvalid) {
    if (report.CellX < 0 || report.CellY < 0) return false;
    work.Grid[report.CellY * kGridSize + report.CellX] = 0;
    return true;
  }
  if (Between(reason, R::LightModeOutOfRange, R::LightReservedNotZero)) {
    for (int32_t i = 0; i < 6; ++i) work.Lighting[i] = kDefaultLightBlock[i];
    return true;
  }
  if (reason == R::LightmapTopByteSet) {
    for (uint32_t& colour : work.Lightmap) colour &= 0xFFFFFF;
    return true;
  }
  if (reason == R::LevelFlagsInvalid) {
    work.Flags &= kLevelFlagSceneOnStart;
    return true;
  }
  if (IsStartReason(reason)) return MoveStartToOpenCell(work);
  return false;
}

}  // namespace

std::vector<Problem> Validate(const LevelModel& m) {
  Checking c{m, Numbers(m.Objects.size()), Numbers(m.Exits.size()), Numbers(m.Events.size()), Numbers(m.Lights.size())};
  c.Work.Version = SaveVersion(m, m.Version);
  std::vector<Problem> problems;
  // Each pass finds one problem; a level holds a few hundred records at most, so the bound is never the limit.
  for (int32_t round = 0; round < 200; ++round) {
    LoadReport report;
    if (EngineAccepts(leveltext::Serialise(c.Work), report)) break;
    problems.push_back(Describe(m, c, report));
    if (!SetAside(c, report)) break;
  }
  return problems;
}

}  // namespace tavik::edit
