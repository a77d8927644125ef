// tavik-bake: fills a level's lightmap from its lights, so the lightmap mode looks like the dynamic mode.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/world_records.h"
#include "edit/model/bake.h"
#include "edit/model/edit_model.h"
#include "input/read_input.h"
#include "level_text/level_text.h"
#include "output/tool_output.h"
#include "world/level_file.h"
#include "world/level_file_report.h"

namespace {

constexpr char kUsage[] =
    "usage: tavik-bake LEVEL.dat|LEVEL.txt [-o OUT] [--ambient N] [--blur N]\n"
    "       tavik-bake --help\n"
    "Bakes the level's lights into its lightmap: each open cell gets the ambient level plus the light of\n"
    "every light that is on, at its base intensity, with the dynamic mode's falloff and shadows, taken\n"
    "as the mean over the cell. With the result the lightmap mode (1) looks like the dynamic mode (2)\n"
    "without the flashlight.\n"
    "  -o OUT        write the baked level to OUT (.dat or .txt); default: over LEVEL, through a new\n"
    "                file renamed over the old one\n"
    "  --ambient N   the ambient level 0..255 under the lights; default: the level's own ambient setting\n"
    "  --blur N      N passes (0..16) of a 3 by 3 average over open cells; default 0\n"
    "The level's lights, lighting block and everything else are kept. The text form is written as\n"
    "tavik-level dump writes it: comments of a source text are not kept.\n"
    "Exit status: 0 when the baked level is written, 1 when the level cannot be read or written, 2 on a\n"
    "usage error or an OUT that is LEVEL.\n";

// Returns the usage status, so main can report a bad command line and leave in one statement. The
// reason comes first and the whole usage text after it, both on standard error, which keeps
// standard output for the result line.
int UsageError(const std::string& what) {
  std::fprintf(stderr, "tavik-bake: %s\n%s", what.c_str(), kUsage);
  return 2;
}

// The engine's loader checks a level in a staging record (tens of KiB): static storage, off the stack.
tavik::LevelStaging gStaging;

std::string Describe(const tavik::LoadReport& report) {
  char words[256];
  tavik::DescribeLoadReport(report, words, sizeof(words));
  return words;
}

// The level as the editor opens it: a text parsed, a level file accepted by the engine's own loader and decoded.
// Read through the tools' reader (regular files only, never past what a level can hold).
bool OpenLevel(const std::string& path, tavik::leveltext::LevelModel& level, std::string& error) {
  const bool text = tavik::input::EndsWithNoCase(path, ".txt");
  std::string bytes, reason;
  if (!tavik::input::ReadWholeFile(path, text ? tavik::input::kLevelTextLimit : tavik::input::kLevelFileLimit,
                                   text ? "a level text" : "a level file", bytes, reason)) {
    error = path + ": " + reason;
    return false;
  }
  tavik::leveltext::LevelModel parsed;
  if (text) {
    tavik::leveltext::TextError e;
    if (!tavik::leveltext::ParseLevelText(bytes, parsed, e)) {
      error = path + ":" + std::to_string(e.Line) + ":" + std::to_string(e.Column) + ": " + e.Message;
      return false;
    }
  } else {
    tavik::LoadReport report;
    if (!tavik::ReadLevelFile(gStaging, path.c_str(), -1, -1, 0, &report)) {
      error = path + ": rejected: " + Describe(report);
      return false;
    }
    if (!tavik::leveltext::DecodeLevelFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), parsed)) {
      error = path + ": cannot decode the level";
      return false;
    }
  }
  parsed.FractionX.resize(parsed.Objects.size(), 0);
  parsed.FractionY.resize(parsed.Objects.size(), 0);
  level = parsed;
  return true;
}

// The baked level written through the tools' writer, whole or not at all: a level file only once the engine's own
// loader accepts it from the temporary file, the text form as tavik-level dump writes it.
bool SaveLevel(const std::string& path, const tavik::leveltext::LevelModel& level) {
  if (tavik::input::EndsWithNoCase(path, ".txt")) {
    const std::string text = tavik::leveltext::DumpLevelText(level);
    return tavik::tooloutput::WriteWholeFile(path, text.data(), text.size());
  }
  const auto judge = [&](const char* written) {
    tavik::LoadReport report;
    if (tavik::ReadLevelFile(gStaging, written, -1, -1, 0, &report)) return true;
    std::fprintf(stderr, "tavik-bake: %s: not saved: the engine would refuse this level: %s\n", path.c_str(),
                 Describe(report).c_str());
    return false;
  };
  return tavik::tooloutput::WriteJudged(path, tavik::leveltext::Serialise(level), judge) ==
         tavik::tooloutput::Judged::Written;
}

// Takes decimal digits alone: an empty text, a sign, a space or a trailing letter gives false, and
// out then keeps its old value. Leading zeros pass. The limit is tested after each digit, so value
// cannot run away on a long text: "256" with limit 255 goes 2, 25, 256 and fails at the third
// digit.
bool ParseNumber(const char* text, int32_t limit, int32_t& out) {
  if (text[0] < '0' || text[0] > '9') return false;
  int64_t value = 0;
  for (const char* p = text; *p != 0; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > limit) return false;
  }
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string level, out;
  tavik::edit::BakeOptions options;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(word, "-o") == 0 || std::strcmp(word, "--ambient") == 0 || std::strcmp(word, "--blur") == 0) {
      if (i + 1 >= argc) return UsageError(std::string("missing value after ") + word);
      const char* value = argv[++i];
      if (std::strcmp(word, "-o") == 0) {
        // An empty name is no output, not "over the level".
        if (value[0] == 0) return UsageError("-o wants a file name");
        out = value;
      } else if (std::strcmp(word, "--ambient") == 0) {
        if (!ParseNumber(value, 255, options.Ambient))
          return UsageError(std::string("--ambient wants 0..255, not ") + value);
      } else if (!ParseNumber(value, tavik::edit::kMostBlurPasses, options.Blur)) {
        return UsageError(std::string("--blur wants 0..16, not ") + value);
      }
      continue;
    }
    if (word[0] == '-') return UsageError(std::string("unknown option ") + word);
    if (!level.empty()) return UsageError(std::string("more than one level named: ") + word);
    level = word;
  }
  if (level.empty()) return UsageError("no level named");
  // Without -o the level itself is baked in place; an -o that names the level (through a link too) is refused
  // as the other tools refuse an output that is their input.
  if (out.empty()) {
    out = level;
  } else if (tavik::tooloutput::IsAnInput(out, {level})) {
    return 2;
  }

  tavik::edit::LevelModel model;
  std::string error;
  if (!OpenLevel(level, model, error)) {
    std::fprintf(stderr, "tavik-bake: %s\n", error.c_str());
    return 1;
  }
  const int32_t openedVersion = model.Version;
  uint32_t baked[tavik::kCellCount];
  tavik::edit::BakeLightmap(model, options, baked);
  std::memcpy(model.Lightmap, baked, sizeof(baked));
  // A lightmap needs version 5; a level opened as an older version grows to it.
  const int32_t smallest = tavik::leveltext::SmallestVersion(model);
  model.Version = openedVersion != 0 && smallest <= openedVersion ? openedVersion : smallest;
  if (!SaveLevel(out, model)) return 1;
  std::printf("%s: baked %zu lights into %s (ambient %d, blur %d)\n", level.c_str(), model.Lights.size(), out.c_str(),
              options.Ambient >= 0 ? options.Ambient : static_cast<int32_t>(model.Lighting[1]), options.Blur);
  return tavik::tooloutput::FinishStandardOutput("tavik-bake", 0);
}
