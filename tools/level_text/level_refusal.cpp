// Pointing the engine's refusal of a built level back at the line of the text that caused it.
#include "level_text.h"
#include "world/level_file_report.h"

namespace tavik::leveltext {

namespace {

// Gives 0, which is no line since lines count from 1, for a negative index or one past the end, so
// a record without a stored line points nowhere.
int32_t LineAt(const std::vector<int32_t>& lines, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < lines.size() ? lines[static_cast<size_t>(index)] : 0;
}

}  // namespace

int32_t LineOfRefusal(const LevelModel& m, const LoadReport& report) {
  const int32_t i = report.Index;
  // The reason decides which list the report's index counts into, so the same index 2 can mean the
  // third object or the third exit.
  switch (LevelRefusalSubject(report.Reason)) {
    case RefusalSubject::Start:
      return m.StartLine;
    case RefusalSubject::Flags:
      return m.FlagsLine;
    case RefusalSubject::Grid:
      return report.CellY >= 0 && m.GridLine != 0 ? m.GridLine + report.CellY : m.GridLine;
    case RefusalSubject::Lighting:
      return m.LightingLine;
    case RefusalSubject::Lightmap:
      return m.LightmapLine;
    case RefusalSubject::Object:
      return LineAt(m.ObjectLines, i);
    case RefusalSubject::Exit:
      return LineAt(m.ExitLines, i);
    case RefusalSubject::Event:
      return LineAt(m.EventLines, i);
    case RefusalSubject::Text:
      return LineAt(m.TextLines, i);
    case RefusalSubject::Light:
      return LineAt(m.LightLines, i);
    case RefusalSubject::None:
      break;
  }
  return 0;
}

}  // namespace tavik::leveltext
