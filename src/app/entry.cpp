// The program's entry: answers --help and --version, tells a terminal user which start files are refused, hands
// the words of the command line to the platform and runs the engine.
#include <cstdio>
#include <cstring>

#include "app/main_loop.h"
#include "app/start_report.h"
#include "core/world_state.h"
#include "platform/posix/command_line.h"
#include "platform/posix/files.h"

namespace {

// The one world of the process; it holds several MiB of textures and staging.
tavik::WorldState gWorld;

// The newline belongs to the text because fputs, unlike puts, adds none.
constexpr char kVersion[] = "tavik 0.1.0\n";

// Adjacent literals join into one string at compile time. Figures in it, such as the MouseSpeed
// range 1..64, are plain text and do not follow the code that reads the settings, so both have to
// be changed together.
constexpr char kUsage[] =
    "usage: tavik [LEVEL] [SWITCH...]\n"
    "       tavik --help | --version\n"
    "\n"
    "Plays LEVEL, a level file (.dat); a relative name is looked up under assets/ of the working directory,\n"
    "like every other file. Without LEVEL it plays assets/map.dat when present, else the built-in level.\n"
    "A refused level or texture pack is named on standard error with the reason, and the game goes on without it.\n"
    "\n"
    "Switches (after LEVEL; one given first is a switch too, unless a level file has its name, so tavik english\n"
    "plays the campaign in English):\n"
    "  noweapons, adventure   no weapons          action     weapons\n"
    "  debug-hud              the debug HUD       clean-hud  the plain HUD\n"
    "  english                the engine's own texts (menu, messages) in English; Russian without it\n"
    "A file project.tavikproj in the working directory may hold GameMode=0, GameMode=1 or ShowWeapons=0 (the\n"
    "command line wins over it), english, MouseTurn=0 (no mouse turning), MouseSpeed=N (1..64, default 8:\n"
    "sixteenths of a turning step per pixel) and Volume=N (every sound, 0..100, default 100); the options screen\n"
    "writes its own lines there too (MusicVolume=, MouseInvert=, AlwaysRun=, FullScreen=, Language=,\n"
    "Bind.ACTION=), keeping the rest of the file as it is.\n"
    "\n"
    "Files, from the working directory: assets/map.dat, the texture pack assets/textures/texturepack.bin,\n"
    "level exits' destinations under assets/, sound effects under assets/sounds/, a level's music in\n"
    "assets/sounds/music/LEVEL.wav; F12 writes screenshot.bmp there, F6 quicksave.sav, the options\n"
    "screen save1.sav..save5.sav.\n"
    "\n"
    "Keys: W/S or Up/Down walk, A/D strafe, Left/Right turn, Shift run, E or Space use, Ctrl, Space or the left\n"
    "mouse button fire, 1 2 3 weapons, C scene, Tab skip scene, M minimap, F1 or H debug HUD, F flashlight,\n"
    "L lighting mode, R restart after death, Esc pause menu (1 resume, 2 weapons, 3 HUD, 4 restart, 5 quit),\n"
    "F12 screenshot, F11 or Alt+Enter full screen, - and + (or the keypad's) sound volume down and up,\n"
    "F2 options screen (bind keys and the gamepad, mouse, volumes, language, full screen, save slots),\n"
    "F6 quick save, F9 quick load. A gamepad plays too: sticks move and turn, triggers fire and run, A uses.\n"
    "Mouse: click into the window and move it left and right to turn; Esc or leaving the window lets it go.\n";

// Answers --help or --version anywhere on the line; true when the program should end there.
bool AnswerInformationSwitch(int argc, char** argv) {
  // Starts at 1 to pass over the program's own name. The leftmost match wins: "--version --help"
  // prints only the version. The comparison is exact, so "--Help" counts as an ordinary word and
  // the game starts.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(kVersion, stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the start files are checked or a window is opened, so it works without a
  // display and exits with 0.
  if (AnswerInformationSwitch(argc, argv)) return 0;
  // Has to come before Main: ParseCommandLine is given only the world, not argv.
  tavik::SetCommandLineWords(argc, argv);
  tavik::StartReport report;
  tavik::CheckStartFiles(gWorld, report, tavik::SomethingIsAt);
  // A refused file is only reported and the start goes on; with no lines nothing is printed. The
  // "%s" keeps a percent sign in a file name from being read as a format.
  for (int32_t i = 0; i < report.LineCount; ++i) std::fprintf(stderr, "%s\n", report.Lines[i]);
  // Main runs for the whole game, so the lines are pushed out now, even where stderr is buffered.
  std::fflush(stderr);
  // Main ends the process itself through ExitProcessWith: 0 after a normal run, 1 when StartUp
  // gets no window. Code placed after this call would not run on those paths.
  tavik::Main(gWorld);
}
