// tavik-check: checks level files and texture packs with the engine's own loaders, for the people who make levels.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/world_state.h"
#include "input/read_input.h"
#include "level_warnings/level_warnings.h"
#include "output/tool_output.h"
#include "platform/platform.h"
#include "world/level_file.h"
#include "world/texture_pack.h"

namespace {

// Where files are read; nothing is ever installed from them. Exits' destinations have a staging of their own, so
// that the checked level's stays as it is.
tavik::TexturePackStaging gPack;
// CheckLevel fills this and Warn reads it straight afterwards; the next level file on the command
// line overwrites it.
tavik::LevelStaging gLevel;
tavik::LevelStaging gDestinations;

constexpr char kUsage[] =
    "usage: tavik-check [--help] [--] FILE...\n"
    "Checks each level file (.dat) or texture pack (.bin) with the engine's own loader rules\n"
    "and prints one line per file:\n"
    "  FILE: ok (version V, N objects, N exits, N events, N texts, N lights)\n"
    "  FILE: ok (texture pack, version V, N textures)\n"
    "  FILE: rejected: REASON\n"
    "What a player would trip over in a level the engine accepts is warned about, objects first, then exits:\n"
    "  FILE: warning: object N stands inside cell (X, Y) of kind K, ..., where the player can never see or reach it\n"
    "  FILE: warning: object N locks the door at (X, Y) with a key, and the level holds K keys for L key locks; ...\n"
    "  FILE: warning: exit N leads to \"NAME\", which the game cannot load from PATH: REASON\n"
    "The game looks for every destination under assets/ of its working directory, wherever the level that\n"
    "leads there lies; run tavik-check from the folder the game runs in.\n"
    "Exit status: 0 when every file is ok, 1 when any is rejected, 2 on a usage error.\n";

// "1 exit", "2 exits": the count and the noun, whose plural adds an s.
struct Counted {
  // Room for the longest int32_t (11 characters), a space, a noun of up to 34 characters, the
  // plural s and the terminator; snprintf cuts anything longer.
  char Text[48];
};

// Returns the text by value, so one printf can hold several counts at once: each temporary lives
// until the whole call ends. A shared static buffer would make them all show the same text.
Counted Count(int32_t n, const char* noun) {
  Counted c;
  std::snprintf(c.Text, sizeof(c.Text), "%d %s%s", n, noun, n == 1 ? "" : "s");
  return c;
}

bool CheckPack(const char* path) {
  tavik::PackReport report;
  if (!tavik::CheckTexturePackFile(gPack, path, &report)) {
    char words[256];
    tavik::DescribePackReport(report, words, sizeof(words));
    std::printf("%s: rejected: %s\n", path, words);
    return false;
  }
  std::printf("%s: ok (texture pack, version %d, %s)\n", path, report.Version, Count(report.Count, "texture").Text);
  return true;
}

// The warnings tavik-edit lists too, from the one place that finds them; exits are followed from the working
// folder, as the game follows them.
void Warn(const char* path) {
  // Holds only while gLevel still has the level CheckLevel has just accepted. Destinations are
  // loaded into gDestinations instead, because the records handed over here come from gLevel.
  const tavik::LevelStaging& s = gLevel;
  tavik::warnings::LevelRecords level;
  level.Grid = s.Grid;
  level.Objects = s.Objects;
  level.ObjectCount = s.ObjectCount;
  level.Exits = s.Exits;
  level.ExitCount = s.ExitCount;
  for (const tavik::warnings::LevelWarning& w : tavik::warnings::FindLevelWarnings(level, "", gDestinations))
    std::printf("%s: warning: %s\n", path, w.Text.c_str());
}

// Returns whether the loader accepts the level. Warnings do not count against it, so a level with
// warnings still leaves the exit status at 0.
bool CheckLevel(const char* path) {
  tavik::LoadReport report;
  if (!tavik::ReadLevelFile(gLevel, path, -1, -1, 0, &report)) {
    char words[256];
    tavik::DescribeLoadReport(report, words, sizeof(words));
    // Only a file that could not be opened gets the extra reason; for other refusals the report's
    // own words are the whole message.
    const std::string more = report.Reason == tavik::LevelRefusal::CannotOpen ? tavik::input::WhyNotOpened(path) : "";
    std::printf("%s: rejected: %s%s\n", path, words, more.c_str());
    return false;
  }
  std::printf("%s: ok (version %d, %s, %s, %s, %s, %s)\n", path, report.Version,
              Count(report.ObjectCount, "object").Text, Count(report.ExitCount, "exit").Text,
              Count(report.EventCount, "event").Text, Count(report.TextCount, "text").Text,
              Count(report.LightCount, "light").Text);
  // Runs only after acceptance, and after the ok line, so a file's warnings are printed beneath
  // its verdict.
  Warn(path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // argc stands for "no file seen yet", since no argument has that index.
  int first = argc;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    // This first pass settles every option before a file is opened, so an unknown option after ten
    // good names still ends with status 2 and no verdicts. After "--" a word such as "-old.dat"
    // counts as a file.
    if (optionsEnded || word[0] != '-') {
      if (first == argc) first = i;
      continue;
    }
    if (std::strcmp(word, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "tavik-check: unknown option %s\n%s", word, kUsage);
      return 2;
    }
  }
  if (first == argc) {
    std::fprintf(stderr, "tavik-check: no files named\n%s", kUsage);
    return 2;
  }
  bool allOk = true;
  // The second pass has to meet "--" afresh; with the flag still set from the first pass, the
  // separator itself would be checked as a level file.
  optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* path = argv[i];
    if (!optionsEnded && std::strcmp(path, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && path[0] == '-') continue;
    bool ok = tavik::input::EndsWithNoCase(path, ".bin") ? CheckPack(path) : CheckLevel(path);
    // The check has already run on the line above, so a rejected file does not stop later ones
    // from being checked; one rejection keeps this false to the end.
    allOk = allOk && ok;
  }
  return tavik::tooloutput::FinishStandardOutput("tavik-check", allOk ? 0 : 1);
}
