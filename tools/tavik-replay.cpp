// tavik-replay: plays a level headless at full speed from a key script, printing the per-tick trace and taking
// screenshots at given ticks, so that a level maker can check that a level can be finished.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/clock.h"
#include "core/world_state.h"
#include "output/tool_output.h"
#include "platform/scripted/scripted_platform.h"
#include "render/lighting.h"
#include "render/view_tables.h"
#include "replay/replay.h"
#include "sim/objects.h"
#include "sim/transition.h"
#include "world/level_file.h"
#include "world/lights.h"
#include "world/texture_pack.h"
#include "world/textures.h"

namespace {

constexpr char kUsage[] =
    "usage: tavik-replay LEVEL.dat KEYS [--trace FILE] [--shot TICK FILE.bmp]...\n"
    "Plays LEVEL from the key script KEYS at full speed, without a window or sound, as the game would from the\n"
    "current folder: level exits and the texture pack are looked up under assets/ there.\n"
    "The trace, one line per tick, goes to standard output, or to FILE with --trace; a line\n"
    "  # frame N: level PATH\n"
    "marks each level change. --shot writes the picture after tick TICK as a screenshot BMP (more than one may\n"
    "be given).\n"
    "KEYS has one line per tick naming the keys held, with an optional repeat count, and checks:\n"
    "  W SHIFT x30        hold W and Shift for 30 ticks (keys: W A S D E R C F H L M UP DOWN LEFT RIGHT SHIFT\n"
    "                     CTRL SPACE TAB ESC F1 F6 F9 F12 MOUSE 1 2 3 4 5; - for none; AWAY for another window in\n"
    "                     front; F6 and F9 save and load quicksave.sav in the current folder, as in the game)\n"
    "  expect level assets/hall.dat    expect health 100    expect screen playing    expect object 3 state 1\n"
    "(a level entered by an exit is named as the game resolves it: assets/NAME; the first one by its full path)\n"
    "Lines starting with # are comments. The format is described in docs/replays.md.\n"
    "Each output is written whole through a temporary file beside it, or not at all; a symbolic link there is\n"
    "replaced, not followed; a device or named pipe (/dev/null, /dev/stdout) is written straight, and a pipe\n"
    "that nobody reads is refused. An output that is one of the inputs is refused before anything is written.\n"
    "Exit status: 0 when the script ran to its end, 1 when the level is refused, 2 on a usage error or a script\n"
    "that cannot be read, an output that cannot be written or is an input, 3 when an expectation failed.\n";

// The game's own world, with static storage as in the game: it holds several MiB.
tavik::WorldState gWorld;

}  // namespace

int main(int argc, char** argv) {
  const char* level = nullptr;
  const char* keys = nullptr;
  tavik::replay::Options options;
  std::string tracePath;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (word == "--trace" && i + 1 < argc) {
      tracePath = argv[++i];
    } else if (word == "--shot" && i + 2 < argc) {
      char* end = nullptr;
      long long tick = std::strtoll(argv[i + 1], &end, 10);
      if (*end != 0 || tick < 1) {
        std::fprintf(stderr, "tavik-replay: --shot needs a tick of 1 or more, not '%s'\n%s", argv[i + 1], kUsage);
        return 2;
      }
      options.Shots.push_back({tick, argv[i + 2]});
      i += 2;
    } else if (word.size() > 1 && word[0] == '-') {
      std::fprintf(stderr, "tavik-replay: unknown or incomplete option %s\n%s", word.c_str(), kUsage);
      return 2;
    } else if (level == nullptr) {
      level = argv[i];
    } else if (keys == nullptr) {
      keys = argv[i];
    } else {
      std::fprintf(stderr, "tavik-replay: one level and one key script\n%s", kUsage);
      return 2;
    }
  }
  if (level == nullptr || keys == nullptr) {
    std::fprintf(stderr, "tavik-replay: a level and a key script are needed\n%s", kUsage);
    return 2;
  }
  // No output may be an input or another output: the first write would destroy what the replay reads or wrote.
  std::vector<std::string> taken = {level, keys};
  if (!tracePath.empty()) {
    if (tavik::tooloutput::IsAnInput(tracePath, taken)) return 2;
    taken.push_back(tracePath);
  }
  for (const tavik::replay::Shot& shot : options.Shots) {
    if (tavik::tooloutput::IsAnInput(shot.Path, taken)) return 2;
  }

  // Start-up as the game does it, without a window: tables, textures and the pack, lighting, the first level.
  tavik::WorldState& w = gWorld;
  tavik::scripted::State& host = tavik::scripted::Scripted();
  host.Frequency = tavik::replay::kFrequency;
  w.Shell.Window = tavik::scripted::kWindow;
  tavik::BuildViewTables(w.Tables);
  tavik::BuildDefaultTextures(w.Textures);
  tavik::LoadTexturePackFile(w.Textures, w.PackStaging, tavik::kTexturePackPath);
  tavik::ResetLighting(w);
  // The level is the file named, wherever it is: an absolute path is used by the loader as it stands. An empty
  // name, or a relative one once the working folder is gone, has no absolute form.
  std::error_code error;
  std::string path = level[0] != 0 ? std::filesystem::absolute(level, error).string() : std::string();
  if (level[0] == 0 || error) {
    std::fprintf(stderr, "'%s': rejected: %s\n", level,
                 level[0] == 0 ? "an empty name names no level file"
                               : "the working folder is gone, so a relative name names nothing");
    return 1;
  }
  tavik::LoadReport report;
  if (path.size() >= sizeof(w.Argument.Text) || !tavik::ReadLevelFile(w.Staging, path.c_str(), -1, -1, 0, &report)) {
    char words[256] = "the path is too long";
    if (path.size() < sizeof(w.Argument.Text)) tavik::DescribeLoadReport(report, words, sizeof(words));
    std::fprintf(stderr, "%s: rejected: %s\n", level, words);
    return 1;
  }
  std::strcpy(w.Argument.Text, path.c_str());
  tavik::LoadFirstLevel(w);
  tavik::ResetClock(w);

  // The trace goes to standard output as it is made, or into FILE whole at the end.
  tavik::replay::TraceSink trace;
  if (tracePath.empty()) trace.Stream = stdout;
  options.ScriptPath = keys;
  options.Trace = &trace;
  tavik::replay::Host replayHost{host.Keys, &host.Foreground, &host.Counter, tavik::scripted::kWindow,
                                 tavik::scripted::kOtherWindow};
  int result = tavik::replay::Run(w, replayHost, options);
  if (!tracePath.empty() && !trace.Text.empty() &&
      !tavik::tooloutput::WriteWholeFile(tracePath, trace.Text.data(), trace.Text.size())) {
    result = result == 0 ? 2 : result;
  }
  if (trace.Failed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "tavik-replay: standard output cannot be written: %s\n", std::strerror(errno));
    result = result == 0 ? 2 : result;
  }
  return result;
}
