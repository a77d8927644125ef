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

// The command line's switch words; one given first is taken for the level's name, as any first word is.
constexpr const char* kSwitchWords[] = {"noweapons", "adventure", "action", "debug-hud", "clean-hud"};

bool IsSwitchWord(const char* name) {
  for (const char* word : kSwitchWords) {
    int32_t i = 0;
    for (; word[i] != 0; ++i) {
      char c = name[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
      if (c != word[i]) break;
    }
    if (word[i] == 0 && name[i] == 0) return true;
  }
  return false;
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
  char outcome[kStartReportLineSize] = "playing the built-in level";
  if (IsSwitchWord(name)) {
    uint32_t used = 0;
    while (outcome[used] != 0) ++used;
    Append(outcome, used, " (switches come after the level: tavik map.dat ");
    Append(outcome, used, name);
    Append(outcome, used, ")");
  }
  AddLine(out, resolved ? path : name, words, outcome);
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
