// Start-up file checks for the terminal: the same loaders the game uses, their reasons in plain words.
#include "app/start_report.h"

#include <cstdio>

#include "app/options.h"
#include "core/file_format.h"
#include "platform/platform.h"
#include "preview/preview_block.h"
#include "world/level_file.h"
#include "world/texture_pack.h"

namespace tavik {

namespace {

constexpr char kSettingsPath[] = "project.tavikproj";
constexpr char kNotAFile[] = "it is not a regular file (a folder, pipe or device)";
// A dropped argument is shown by its start only: it may be thousands of characters long.
constexpr uint32_t kShownWord = 60;

// Appends text, shown with '/' for the engine's '\', keeping the line NUL-terminated within its size.
void Append(char* line, uint32_t& used, const char* text, bool path = false, uint32_t most = 0xFFFFFFFF) {
  uint32_t taken = 0;
  for (const char* c = text; *c != 0 && used + 1 < kStartReportLineSize; ++c, ++taken) {
    if (taken == most) {
      for (int32_t dot = 0; dot < 3 && used + 1 < kStartReportLineSize; ++dot) line[used++] = '.';
      break;
    }
    line[used++] = path && *c == '\\' ? '/' : *c;
  }
  line[used] = 0;
}

void AddLine(StartReport& report, const char* path, const char* reason, const char* outcome, bool isPath = true) {
  if (report.LineCount >= kStartReportLines) return;
  char* line = report.Lines[report.LineCount++];
  uint32_t used = 0;
  Append(line, used, "tavik: ");
  Append(line, used, path, isPath, isPath ? 0xFFFFFFFF : kShownWord);
  Append(line, used, ": rejected: ");
  Append(line, used, reason);
  Append(line, used, "; ");
  Append(line, used, outcome);
}

// The first argument as written on the command line, found by the parser's own steps but without its length
// limit, so that a dropped one can be named. Its length goes to length; its text runs on to the line's end.
const char* FirstWordOf(const char* line, uint32_t& length) {
  length = 0;
  const char* p = line;
  if (*p == '"') {
    ++p;
    while (*p != 0 && *p != '"') ++p;
  } else {
    while (*p != 0 && *p != ' ') ++p;
  }
  if (*p == 0) return p;
  ++p;
  while (*p == ' ' || *p == '\t') ++p;
  bool quoted = *p == '"';
  if (quoted) ++p;
  while (p[length] != 0 && p[length] != '"' && (quoted || (p[length] != ' ' && p[length] != '\t'))) ++length;
  return p;
}

// The word alone, cut to what a line shows.
void CopyWord(const char* word, uint32_t length, char (&out)[kShownWord + 4]) {
  uint32_t n = length < kShownWord + 1 ? length : kShownWord + 1;
  for (uint32_t i = 0; i < n; ++i) out[i] = word[i];
  out[n] = 0;
}

// A dropped first argument leaves the game to its default level: what that turns out to be.
const char* DefaultOutcome(WorldState& w) {
  return ReadLevelFile(w.Staging, kDefaultLevelPath, -1, -1, 0, nullptr) ? "playing assets/map.dat instead"
                                                                         : "playing the built-in level";
}

// One line for a first argument the parse dropped, named by its start, with why and what the game does instead.
void ReportDroppedArgument(WorldState& w, DroppedArgument dropped, StartReport& out) {
  uint32_t length = 0;
  const char* line = CommandLineText();
  const char* start = FirstWordOf(line != nullptr ? line : "", length);
  char word[kShownWord + 4];
  CopyWord(start, length, word);
  char reason[kStartReportLineSize];
  if (dropped == DroppedArgument::TooLong) {
    std::snprintf(reason, sizeof reason, "the name has %u characters; a level name has at most %d", length,
                  kMaxPathLength);
    AddLine(out, word, reason, DefaultOutcome(w), false);
  } else if (dropped == DroppedArgument::Dash) {
    std::snprintf(reason, sizeof reason,
                  "a first argument starting with '-' is taken for an option, not a level (write ./%s for a file "
                  "of that name)",
                  word);
    AddLine(out, word, reason, DefaultOutcome(w), false);
  } else if (dropped == DroppedArgument::PreviewRefused) {
    if (length > static_cast<uint32_t>(kMaxPathLength)) {
      std::snprintf(reason, sizeof reason, "the block's name has %u characters; at most %d fit on the command line",
                    length - 10, kMaxPreviewNameLength);
    } else {
      std::snprintf(reason, sizeof reason,
                    "the block's name holds a '\"', which ends an argument on the engine's command line");
    }
    AddLine(out, word, reason, "the preview ends with exit code 2", false);
  }
}

void CheckFirstLevel(WorldState& w, const char* name, PathProbe probe, StartReport& out) {
  // The preview link brings its own level and says nothing here.
  if (IsPreviewArgument(name)) return;
  const bool named = name[0] != 0;
  char path[kPathCapacity];
  LoadReport report;
  bool resolved = ResolveLevelPath(named ? name : kDefaultLevelPath, path);
  if (resolved && ReadLevelFile(w.Staging, path, -1, -1, 0, &report)) return;
  if (!resolved) Refuse(&report, LevelRefusal::PathTooLong);
  const bool present = probe != nullptr && resolved && probe(path);
  char words[kStartReportLineSize];
  if (report.Reason == LevelRefusal::CannotOpen && present) {
    std::snprintf(words, sizeof words, "%s", kNotAFile);
  } else {
    // No level named and no assets\map.dat: the built-in level is the normal start.
    if (!named && report.Reason == LevelRefusal::CannotOpen) return;
    DescribeLoadReport(report, words, sizeof words);
  }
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

void CheckPack(WorldState& w, PathProbe probe, StartReport& out) {
  PackReport report;
  if (CheckTexturePackFile(w.PackStaging, kTexturePackPath, &report)) return;
  char words[kStartReportLineSize];
  if (report.Reason == PackRefusal::CannotOpen) {
    // A missing pack is the normal start; one that is there but cannot be read is not.
    if (probe == nullptr || !probe(kTexturePackPath)) return;
    std::snprintf(words, sizeof words, "%s", kNotAFile);
  } else {
    DescribePackReport(report, words, sizeof words);
  }
  AddLine(out, kTexturePackPath, words, "using the generated textures");
}

void CheckSettings(PathProbe probe, StartReport& out) {
  PlatformHandle file = OpenFileForReading(kSettingsPath);
  if (file != 0) {
    CloseFile(file);
    return;
  }
  if (probe != nullptr && probe(kSettingsPath)) AddLine(out, kSettingsPath, kNotAFile, "its settings are not read");
}

}  // namespace

void CheckStartFiles(WorldState& w, StartReport& report, PathProbe probe) {
  report = StartReport{};
  const LaunchOptions options = ReadCommandLineOptions();
  const char* name = options.Level;
  // A preview reads no start file at all, the pack included.
  if (options.Dropped == DroppedArgument::PreviewRefused) {
    ReportDroppedArgument(w, options.Dropped, report);
    return;
  }
  if (IsPreviewArgument(name)) return;
  CheckSettings(probe, report);
  CheckPack(w, probe, report);
  if (options.Dropped != DroppedArgument::None) ReportDroppedArgument(w, options.Dropped, report);
  CheckFirstLevel(w, name, probe, report);
}

}  // namespace tavik
