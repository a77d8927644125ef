// tavik-level: turns the text form of a level into a level file the engine accepts, and any level file back to text.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "input/read_input.h"
#include "level_text/level_text.h"
#include "output/tool_output.h"
#include "world/level_file.h"

namespace {

// A scratch world: built files are read into its staging by the engine's loader and never installed.
tavik::WorldState gWorld;

constexpr char kUsage[] =
    "usage: tavik-level build IN.txt [-o OUT.dat]\n"
    "       tavik-level dump IN.dat [-o OUT.txt]\n"
    "build  writes the level file the text describes (default: IN with the ending .dat), in the version the text\n"
    "       names or else the smallest one that holds it, after the engine's own loader has accepted it;\n"
    "       errors are printed as IN:LINE:COLUMN: MESSAGE and nothing is written.\n"
    "dump   writes the text form of a level file of any version 1..5 (default: to standard output), keeping\n"
    "       every field, so that building the dump gives back the same bytes.\n"
    "The text format is described in docs/level-format.md.\n"
    "Each output is written whole through a temporary file beside it, or not at all; a symbolic link there is\n"
    "replaced, not followed; a device or named pipe (/dev/null, /dev/stdout) is written straight, and a pipe\n"
    "that nobody reads is refused. An output that is one of the inputs is refused before anything is written.\n"
    "Exit status: 0 on success, 1 when the input is refused or the output cannot be written, 2 on a usage\n"
    "error or an output that is the input.\n";

// Reads an input whole, at most limit bytes; says why not on standard error.
bool ReadInput(const char* path, size_t limit, const char* what, std::string& out) {
  std::string reason;
  if (tavik::input::ReadWholeFile(path, limit, what, out, reason)) return true;
  std::fprintf(stderr, "%s: %s\n", path, reason.c_str());
  return false;
}

// Swaps the ending of the last path component, or appends one if it has none. "maps/e1.txt"
// becomes "maps/e1.dat"; in "maps.v2/e1" the last dot (index 4) comes before the slash (index 7),
// so it belongs to the folder and the result is "maps.v2/e1.dat".
std::string WithEnding(const std::string& path, const char* ending) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path.substr(0, dot) + ending;
  return path + ending;
}

std::string Count(int32_t n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// Parses the text, serialises it, then lets the engine's loader judge the written bytes. Returns
// main's exit status. The output name is taken by value because an empty one is filled in here.
int Build(const char* in, std::string out) {
  std::string text;
  if (!ReadInput(in, tavik::input::kLevelTextLimit, "a level text", text)) return 1;
  tavik::leveltext::LevelModel model;
  tavik::leveltext::TextError error;
  if (!tavik::leveltext::ParseLevelText(text, model, error)) {
    std::fprintf(stderr, "%s:%d:%d: %s\n", in, error.Line, error.Column, error.Message.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = tavik::leveltext::Serialise(model);
  // The default name is worked out before the input check, so that it is checked too: building
  // "e1.dat" without -o would derive "e1.dat" again.
  if (out.empty()) out = WithEnding(in, ".dat");
  if (tavik::tooloutput::IsAnInput(out, {in})) return 2;
  // The engine's loader reads the file from disk: it judges the written bytes before they replace the output, so
  // a refused level never leaves a file behind.
  tavik::LoadReport report;
  // The path given here is that of the file just written, not the final output, so messages name
  // the source text instead. The report is captured by reference because the summary line after
  // the write takes its version and counts from it.
  auto judge = [&](const char* path) {
    if (tavik::ReadLevelFile(gWorld.Staging, path, -1, -1, 0, &report)) return true;
    char words[256];
    tavik::DescribeLoadReport(report, words, sizeof(words));
    // Traces the loader's refusal back to a line of the source text. Zero or less means no single
    // line is to blame, and the message then names the file alone. The column is always 1, as only
    // the line is known.
    int32_t line = tavik::leveltext::LineOfRefusal(model, report);
    if (line > 0) {
      std::fprintf(stderr, "%s:%d:1: the engine refuses this level: %s\n", in, line, words);
    } else {
      std::fprintf(stderr, "%s: the engine refuses this level: %s\n", in, words);
    }
    return false;
  };
  if (tavik::tooloutput::WriteJudged(out, bytes, judge) != tavik::tooloutput::Judged::Written) return 1;
  std::printf("%s: version %d, %s, %s, %s, %s, %s\n", out.c_str(), report.Version,
              Count(report.ObjectCount, "object").c_str(), Count(report.ExitCount, "exit").c_str(),
              Count(report.EventCount, "event").c_str(), Count(report.TextCount, "text").c_str(),
              Count(report.LightCount, "light").c_str());
  return 0;
}

// Reads the input twice: first through the engine's loader, for its verdict alone, then as raw
// bytes, which are what the text is made from. A file the loader refuses is therefore never
// decoded.
int Dump(const char* in, const std::string& out) {
  // An empty name means standard output, so there is no file to compare with the input.
  if (!out.empty() && tavik::tooloutput::IsAnInput(out, {in})) return 2;
  tavik::LoadReport report;
  if (!tavik::ReadLevelFile(gWorld.Staging, in, -1, -1, 0, &report)) {
    char words[256];
    tavik::DescribeLoadReport(report, words, sizeof(words));
    const std::string more = report.Reason == tavik::LevelRefusal::CannotOpen ? tavik::input::WhyNotOpened(in) : "";
    std::fprintf(stderr, "%s: rejected: %s%s\n", in, words, more.c_str());
    return 1;
  }
  std::string raw;
  tavik::leveltext::LevelModel model;
  if (!ReadInput(in, tavik::input::kLevelFileLimit, "a level file", raw)) return 1;
  if (!tavik::leveltext::DecodeLevelFile(std::vector<uint8_t>(raw.begin(), raw.end()), model)) {
    std::fprintf(stderr, "%s: cannot be read\n", in);
    return 1;
  }
  std::string text = tavik::leveltext::DumpLevelText(model);
  // On this path the dump is the only thing sent to standard output, with errors going to standard
  // error, so a redirected dump can be built again as it is.
  if (out.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  return tavik::tooloutput::WriteWholeFile(out, text.data(), text.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> words;
  std::string out;
  // Options may stand before, between or after the two words: "-o b.dat build a.txt" works like
  // "build a.txt -o b.dat". If -o is repeated, the last one counts.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "-o") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tavik-level: -o needs a file name\n%s", kUsage);
        return 2;
      }
      out = argv[++i];
      continue;
    }
    // A lone "-" passes as an ordinary word and is then used as a file name. There is no "--"
    // here, so an input whose name starts with a dash has to be written as "./-a.txt".
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "tavik-level: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
    words.push_back(argv[i]);
  }
  if (words.size() != 2 || (std::strcmp(words[0], "build") != 0 && std::strcmp(words[0], "dump") != 0)) {
    std::fprintf(stderr, "tavik-level: expected build or dump and one file\n%s", kUsage);
    return 2;
  }
  std::fflush(stdout);
  // The check above leaves only build or dump as the first word, so whatever is not build is dump.
  const int status = std::strcmp(words[0], "build") == 0 ? Build(words[1], out) : Dump(words[1], out);
  return tavik::tooloutput::FinishStandardOutput("tavik-level", status);
}
