// Start-up file checks for the terminal: the same loaders the game uses, their reasons in plain words.
#include "app/start_report.h"

#include "app/options.h"
#include "core/file_format.h"
#include "world/level_file.h"
#include "world/texture_pack_check.h"

namespace tavik {

namespace {

// Appends text, shown with '/' for the engine's '\', keeping the line NUL-terminated within its size.
void Append(char* line, uint32_t& used, const char* text, bool path = false) {
  for (const char* c = text; *c != 0 && used + 1 < kStartReportLineSize; ++c)
    line[used++] = path && *c == '\\' ? '/' : *c;
  line[used] = 0;
}

void AddLine(StartReport& report, const char* path, const char* reason, const char* outcome) {
  if (report.LineCount >= 2) return;
  char* line = report.Lines[report.LineCount++];
  uint32_t used = 0;
  Append(line, used, "tavik: ");
  Append(line, used, path, true);
  Append(line, used, ": rejected: ");
  Append(line, used, reason);
  Append(line, used, "; ");
  Append(line, used, outcome);
}

void CheckFirstLevel(WorldState& w, const char* name, StartReport& out) {
  // The preview link brings its own level and says nothing here.
  if (IsPreviewArgument(name)) return;
  const bool named = name[0] != 0;
  char path[kPathCapacity];
  LoadReport report;
  bool resolved = ResolveLevelPath(named ? name : kDefaultLevelPath, path);
  if (resolved && ReadLevelFile(w, path, -1, -1, 0, &report)) return;
  if (!resolved) Refuse(&report, LevelRefusal::PathTooLong);
  // No level named and no assets\map.dat: the built-in level is the normal start.
  if (!named && report.Reason == LevelRefusal::CannotOpen) return;
  char words[kStartReportLineSize];
  DescribeLoadReport(report, words, sizeof words);
  AddLine(out, resolved ? path : name, words, "playing the built-in level");
}

void CheckPack(WorldState& w, StartReport& out) {
  PackReport report;
  if (CheckTexturePackFile(w, kTexturePackPath, &report) || report.Reason == PackRefusal::CannotOpen) return;
  char words[kStartReportLineSize];
  DescribePackReport(report, words, sizeof words);
  AddLine(out, kTexturePackPath, words, "using the generated textures");
}

}  // namespace

void CheckStartFiles(WorldState& w, StartReport& report) {
  report = StartReport{};
  const LaunchOptions options = ReadCommandLineOptions();
  const char* name = options.Level;
  // A preview reads no start file at all, the pack included.
  if (IsPreviewArgument(name)) return;
  CheckPack(w, report);
  CheckFirstLevel(w, name, report);
}

}  // namespace tavik
