// The web program's entry: the page's words as the command line, the start files checked as the Linux program
// does (its lines go to the page), then the engine's start-up and one main-loop pass per animation frame. The
// page asks it, through tavik_check_file, whether a file dropped on it would be played, before it starts a new
// game with that file. The functions the page calls are exported by the link (cmake/web.cmake).
#include <cstdio>

#include "app/main_loop.h"
#include "app/options.h"
#include "app/start_report.h"
#include "core/capacities.h"
#include "core/file_format.h"
#include "core/world_state.h"
#include "platform/posix/command_line.h"
#include "platform/web/web_backend.h"
#include "preview/preview_link.h"
#include "sim/game_tick.h"
#include "world/level_file.h"
#include "world/texture_pack.h"

namespace {

// The one world of the game; it holds several MiB of textures and staging.
tavik::WorldState gWorld;
// Where dropped files are read for checking; nothing is ever installed from them.
tavik::LevelStaging gCheckLevel;
tavik::TexturePackStaging gCheckPack;
char gCheckLine[768];

// One pass of the main loop per animation frame. The pass that takes a quit message, or the one after the pause
// menu's quit has cleared Running, ends the game exactly where the native loop would.
void RunFrame() {
  if (gWorld.Shell.Running != 0 && tavik::RunMainLoopPass(gWorld)) return;
  tavik::ShutDown(gWorld);
  tavik::ExitProcessWith(0);
}

// "1 exit", "2 exits".
const char* Plural(int32_t n) { return n == 1 ? "" : "s"; }

}  // namespace

extern "C" {

// Checks the file at path in the in-memory file system as tavik-check does: kind 0 a level file, 1 a texture pack.
// Returns tavik-check's line for it, with shownName for the file: "NAME: ok (...)" or "NAME: rejected: REASON".
const char* tavik_check_file(const char* path, const char* shownName, int32_t kind) {
  char words[512];
  if (kind == 1) {
    tavik::PackReport report;
    if (!tavik::CheckTexturePackFile(gCheckPack, path, &report)) {
      tavik::DescribePackReport(report, words, sizeof(words));
      std::snprintf(gCheckLine, sizeof(gCheckLine), "%s: rejected: %s", shownName, words);
    } else {
      std::snprintf(gCheckLine, sizeof(gCheckLine), "%s: ok (texture pack, version %d, %d texture%s)", shownName,
                    report.Version, report.Count, Plural(report.Count));
    }
    return gCheckLine;
  }
  tavik::LoadReport report;
  if (!tavik::ReadLevelFile(gCheckLevel, path, -1, -1, 0, &report)) {
    tavik::DescribeLoadReport(report, words, sizeof(words));
    std::snprintf(gCheckLine, sizeof(gCheckLine), "%s: rejected: %s", shownName, words);
    return gCheckLine;
  }
  std::snprintf(gCheckLine, sizeof(gCheckLine),
                "%s: ok (version %d, %d object%s, %d exit%s, %d event%s, %d text%s, %d light%s)", shownName,
                report.Version, report.ObjectCount, Plural(report.ObjectCount), report.ExitCount,
                Plural(report.ExitCount), report.EventCount, Plural(report.EventCount), report.TextCount,
                Plural(report.TextCount), report.LightCount, Plural(report.LightCount));
  return gCheckLine;
}

// The largest file of a kind (0 a level, 1 a texture pack) that the loaders could take: the page refuses a larger
// dropped file before reading it.
uint32_t tavik_largest_file(int32_t kind) {
  return kind == 1 ? tavik::kTexturePackHeaderSize + uint32_t{tavik::kTextureSlots} * tavik::kTexelsPerTexture * 4
                   : tavik::kMaxLevelFileSize;
}

// The file of the level being played, as the engine opened it; empty for the built-in level.
const char* tavik_level_path() { return gWorld.Level.Path; }

// 1 while the pause menu is on the picture (not under the options screen): the page's touch controls then offer
// its five choices.
int32_t tavik_pause_menu_open() {
  return tavik::ScreenStateOf(gWorld) == tavik::GameScreen::Paused && gWorld.Menu.Open == 0 ? 1 : 0;
}

// Ends the game as the pause menu's quit would, for the page when it starts another game in its place.
void tavik_end() {
  tavik::ShutDown(gWorld);
  tavik::ExitProcessWith(0);
}

}  // extern "C"

int main(int argc, char** argv) {
  tavik::SetCommandLineWords(argc, argv);
  tavik::StartReport report;
  tavik::CheckStartFiles(gWorld, report);
  // The page shows what the Linux program writes on standard error.
  for (int32_t i = 0; i < report.LineCount; ++i) std::fprintf(stderr, "%s\n", report.Lines[i]);
  std::fflush(stderr);
  // Main's steps up to its loop; a preview request ends here with the code of a failed attach.
  tavik::ReadProjectSettings(gWorld);
  tavik::ParseCommandLine(gWorld);
  tavik::RunPreviewIfRequested(gWorld);
  tavik::StartUp(gWorld);
  // The first pass follows the start-up at once, as in the native loop, so the first frame shows the world as
  // loaded; the others come with the page's animation frames.
  RunFrame();
  tavik::web::RunEachAnimationFrame(RunFrame);
}
