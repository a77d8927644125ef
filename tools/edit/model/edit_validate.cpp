// Validation of the level in memory with the engine's own loader, listing every problem it can find.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "edit/model/edit_model.h"
#include "edit/model/edit_view.h"
#include "world/level_file.h"

namespace tavik::edit {

namespace {

using R = LevelRefusal;

// The loader's staging lives in a world of its own; several MiB, so it is made once, on first use.
WorldState& Scratch() {
  static std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
  return *world;
}

bool Between(R r, R first, R last) {
  return static_cast<int32_t>(r) >= static_cast<int32_t>(first) &&
         static_cast<int32_t>(r) <= static_cast<int32_t>(last);
}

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
  if (index >= 0 && index < static_cast<int32_t>(v.size())) v.erase(v.begin() + index);
}

}  // namespace

bool StageLevelBytes(WorldState& w, const std::vector<uint8_t>& bytes, LoadReport& report) {
  report = LoadReport{};
#ifdef __EMSCRIPTEN__
  // The browser's file system is in memory already (there is no memfd_create): a file of the editor's own there.
  const char* path = "/tmp/tavik-edit-level.dat";
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
#else
  // The loader reads files; an anonymous file in memory keeps the level off the disk and the check exact.
  int fd = memfd_create("tavik-edit-level", MFD_CLOEXEC);
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
#endif
  if (fd < 0) {
    report.Reason = R::CannotOpen;
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
#ifdef __EMSCRIPTEN__
  close(fd);
  bool ok = done == bytes.size() && ReadLevelFile(w, path, -1, -1, 0, &report);
#else
  bool ok = done == bytes.size() && ReadLevelFile(w, path, -1, -1, 0, &report);
  close(fd);
#endif
  return ok;
}

bool EngineAccepts(const std::vector<uint8_t>& bytes, LoadReport& report) {
  return StageLevelBytes(Scratch(), bytes, report);
}

std::vector<Problem> Validate(const LevelModel& m) {
  std::vector<Problem> problems;
  LevelModel work = m;
  work.Version = SaveVersion(m, m.Version);
  // Where each record of the working copy came from, as records are set aside.
  std::vector<int32_t> objects, exits, events, lights;
  for (size_t i = 0; i < m.Objects.size(); ++i) objects.push_back(static_cast<int32_t>(i));
  for (size_t i = 0; i < m.Exits.size(); ++i) exits.push_back(static_cast<int32_t>(i));
  for (size_t i = 0; i < m.Events.size(); ++i) events.push_back(static_cast<int32_t>(i));
  for (size_t i = 0; i < m.Lights.size(); ++i) lights.push_back(static_cast<int32_t>(i));

  for (int32_t round = 0; round < 200; ++round) {
    LoadReport report;
    if (EngineAccepts(leveltext::Serialise(work), report)) break;
    const R reason = report.Reason;
    const int32_t at = report.Index;
    Problem p;
    p.Record = RecordOf(reason);
    auto original = [&](const std::vector<int32_t>& map) {
      return at >= 0 && at < static_cast<int32_t>(map.size()) ? map[static_cast<size_t>(at)] : at;
    };
    p.Index = p.Record == 'o'   ? original(objects)
              : p.Record == 'e' ? original(exits)
              : p.Record == 'v' ? original(events)
              : p.Record == 'l' ? original(lights)
                                : at;
    LoadReport shown = report;
    shown.Index = p.Index;
    char words[256];
    DescribeLoadReport(shown, words, sizeof(words));
    p.Report = shown;
    p.Text = words;
    p.CellX = report.CellX;
    p.CellY = report.CellY;
    if (p.Record == 'o' && p.Index >= 0 && p.CellX < 0) {
      p.CellX = m.Objects[static_cast<size_t>(p.Index)].X >> kCellShift;
      p.CellY = m.Objects[static_cast<size_t>(p.Index)].Y >> kCellShift;
    }
    if (p.Record == 'e' && p.Index >= 0 && p.CellX < 0) {
      p.CellX = m.Exits[static_cast<size_t>(p.Index)].CellX;
      p.CellY = m.Exits[static_cast<size_t>(p.Index)].CellY;
    }
    if (p.Record == 'l' && p.Index >= 0 && p.CellX < 0) {
      p.CellX = (m.Lights[static_cast<size_t>(p.Index)].X >> kCellShift) & 31;
      p.CellY = (m.Lights[static_cast<size_t>(p.Index)].Y >> kCellShift) & 31;
    }
    if (Between(reason, R::BadStartX, R::BadStartAngle) || Between(reason, R::StartOutside, R::StartNotOpen)) {
      p.CellX = static_cast<int32_t>(m.StartX);
      p.CellY = static_cast<int32_t>(m.StartY);
    }
    problems.push_back(p);

    // Set the cause aside and look again.
    bool setAside = true;
    if (p.Record == 'o') {
      if (at >= 0 && at < static_cast<int32_t>(work.Objects.size()))
        work.Objects[static_cast<size_t>(at)] = LevelObject{32, 32, 0, 0, 0, 0};
    } else if (p.Record == 'e') {
      EraseAt(work.Exits, at);
      EraseAt(exits, at);
    } else if (p.Record == 'l') {
      EraseAt(work.Lights, at);
      EraseAt(lights, at);
    } else if (p.Record == 't') {
      if (at >= 0 && at < static_cast<int32_t>(work.Texts.size()))
        work.Texts[static_cast<size_t>(at)] = SceneText{"a.wav"};
    } else if (reason == R::LastEventNotEnd) {
      SceneEvent end{};
      end.Time = work.Events.empty() ? 0 : work.Events.back().Time;
      work.Events.push_back(end);
      events.push_back(-1);
    } else if (reason == R::EventTimeBackwards && at > 0 && at < static_cast<int32_t>(work.Events.size())) {
      work.Events[static_cast<size_t>(at)].Time = work.Events[static_cast<size_t>(at) - 1].Time;
    } else if (p.Record == 'v') {
      EraseAt(work.Events, at);
      EraseAt(events, at);
    } else if (reason == R::PortalWithoutExit || reason == R::CellKindInvalid) {
      if (report.CellX >= 0 && report.CellY >= 0) {
        work.Grid[report.CellY * kGridSize + report.CellX] = 0;
      } else {
        setAside = false;
      }
    } else if (Between(reason, R::LightModeOutOfRange, R::LightReservedNotZero)) {
      const uint32_t defaults[6] = {0, 40, 1, 384, 240, 45};
      for (int32_t i = 0; i < 6; ++i) work.Lighting[i] = defaults[i];
    } else if (reason == R::LightmapTopByteSet) {
      for (uint32_t& colour : work.Lightmap) colour &= 0xFFFFFF;
    } else if (reason == R::LevelFlagsInvalid) {
      work.Flags &= 1;
    } else if (Between(reason, R::BadStartX, R::BadStartAngle) || Between(reason, R::StartOutside, R::StartNotOpen)) {
      setAside = false;
      for (int32_t i = 0; i < kCellCount && !setAside; ++i) {
        uint8_t kind = work.Grid[i];
        if (kind == 0 || kind == 6 || kind == 10) {
          work.StartX = static_cast<uint32_t>(i % kGridSize);
          work.StartY = static_cast<uint32_t>(i / kGridSize);
          work.StartAngle = 0;
          setAside = true;
        }
      }
    } else {
      setAside = false;
    }
    if (!setAside) break;
  }
  return problems;
}

}  // namespace tavik::edit
