// Pointing the engine's refusal of a built level back at the line of the text that caused it.
#include "level_text.h"
#include "world/level_file_report.h"

namespace tavik::leveltext {

namespace {

int32_t LineAt(const std::vector<int32_t>& lines, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < lines.size() ? lines[static_cast<size_t>(index)] : 0;
}

}  // namespace

int32_t LineOfRefusal(const LevelModel& m, const LoadReport& report) {
  using R = LevelRefusal;
  const R r = report.Reason;
  const int32_t i = report.Index;
  if (r == R::BadStartX || r == R::BadStartY || r == R::BadStartAngle || r == R::StartOutside ||
      r == R::StartAngleTooLarge || r == R::StartNotOpen) {
    return m.StartLine;
  }
  if (r == R::LevelFlagsInvalid) return m.FlagsLine;
  if (r >= R::ObjectOutside && r <= R::DoorLinkDuplicate) return LineAt(m.ObjectLines, i);
  if (r >= R::ExitCellOutside && r <= R::ExitDuplicate) return LineAt(m.ExitLines, i);
  if (r == R::PortalWithoutExit || r == R::CellKindInvalid) {
    return report.CellY >= 0 && m.GridLine != 0 ? m.GridLine + report.CellY : m.GridLine;
  }
  if (r == R::TextNotTerminated || r == R::TextBadByte) return LineAt(m.TextLines, i);
  if (r >= R::EventTimeBackwards && r <= R::LastEventNotEnd) return LineAt(m.EventLines, i);
  if (r >= R::LightXOutOfRange && r <= R::LightColourOutOfRange) return LineAt(m.LightLines, i);
  if (r >= R::LightModeOutOfRange && r <= R::LightReservedNotZero) return m.LightingLine;
  if (r == R::LightmapTopByteSet) return m.LightmapLine;
  return 0;
}

}  // namespace tavik::leveltext
