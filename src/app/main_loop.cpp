// Process entry, start-up sequence, window procedure, main loop and shut-down.
#include "app/main_loop.h"

#include "app/clock.h"
#include "app/compose.h"
#include "app/keyboard.h"
#include "app/options.h"
#include "app/options_screen.h"
#include "app/saved_game.h"
#include "app/shell_input.h"
#include "app/sound_effects.h"
#include "preview/preview_link.h"
#include "render/lighting.h"
#include "render/view_tables.h"
#include "sim/scene.h"
#include "sim/transition.h"
#include "world/lights.h"
#include "world/texture_pack.h"
#include "world/textures.h"

namespace tavik {

namespace {

// No platform of the engine needs a module handle from the shell (a backend that does takes its own), so the
// program's instance is a fixed non-zero token.
constexpr PlatformHandle kProgramInstance = 1;
// Exit code when no window can be opened (no display): nothing could be shown or quit.
constexpr int32_t kNoWindowExitCode = 1;
// The options screen changes only on input; it looks again this often anyway (a pad is polled, not waited for).
constexpr uint32_t kOptionsIdleMilliseconds = 16;

}  // namespace

void Main(WorldState& w) {
  ReadProjectSettings(w);
  // The command line comes second so that it overrides the project file.
  ParseCommandLine(w);
  RunPreviewIfRequested(w);
  StartUp(w);
  RunMainLoop(w);
  ShutDown(w);
  ExitProcessWith(0);
}

void StartUp(WorldState& w) {
  BeginFineTimer();
  BuildViewTables(w.Tables);
  BuildDefaultTextures(w.Textures);
  LoadTexturePackFile(w.Textures, w.PackStaging, kTexturePackPath);
  ResetLighting(w);
  // The world is complete before the window exists.
  LoadFirstLevel(w);
  w.Shell.Instance = kProgramInstance;
  w.Shell.Window = CreateGameWindow(kWindowClassName, kWindowTitle, kWindowX, kWindowY, kClientWidth, kClientHeight);
  if (w.Shell.Window == 0) {
    EndFineTimer();
    ExitProcessWith(kNoWindowExitCode);
  }
  w.Shell.DeviceContext = AcquireDrawingContext(w.Shell.Window);
  // Before any scene can start a sound.
  SetSoundVolume(w.Options.Volume);
  ApplyMusicVolume(w);
  FollowLevelMusic(w);
  // FullScreen=1 in the project file: the window starts covering the screen.
  if (w.Options.FullScreen != 0) ToggleFullScreen(w.Shell.Window);
  w.Fps.LastTick = MillisecondClock();
  ResetClock(w);
}

bool RunMainLoopPass(WorldState& w) {
  WindowMessage message = WindowMessage::None;
  while (TakeWindowMessage(message)) {
    if (message == WindowMessage::Quit) return false;
    WindowProc(w, message);
  }
  // The options screen holds the game still: no keys of its own, no ticks, the picture under the screen.
  if (OptionsScreenOpen(w)) {
    StepOptionsScreen(w);
    // The note of a save made before the screen opened, or in one of its slots, goes after its time there too.
    ExpireSaveNote(w);
    ComposeFrame(w);
    if (w.Shown.SentThisPass != 0) {
      SleepMilliseconds(1);
    } else {
      WaitForWindowInput(kOptionsIdleMilliseconds);
    }
    return true;
  }
  SampleInput(w);
  SampleShellKeys(w);
  const LightingWatch lighting = WatchLighting(w);
  AdvanceClock(w);
  // After the ticks: a save holds the state the picture shows, and a load is what the next tick starts from.
  AnswerSaveKeys(w);
  NoteLightingChange(w, lighting);
  FollowLevelMusic(w);
  // A pass that cleared Running (the pause menu's quit) still presents its frame; the loop ends at its top.
  ComposeFrame(w);
  // A pass that sent a picture sleeps its millisecond. One that had nothing new to show cannot show anything new
  // before the next tick, unless the player acts or the window changes: it waits for that, and wakes soon after
  // input arrives, so a press is still sampled before the tick that acts on it and the picture follows at once.
  if (w.Shown.SentThisPass != 0) {
    SleepMilliseconds(1);
  } else {
    WaitForWindowInput(MillisecondsToNextTick(w));
  }
  return true;
}

void RunMainLoop(WorldState& w) {
  while (w.Shell.Running != 0) {
    if (!RunMainLoopPass(w)) return;
  }
}

void ShutDown(WorldState& w) {
  StopScene(w);
  StopMusic();
  ReleaseDrawingContext(w.Shell.Window, w.Shell.DeviceContext);
  w.Shell.DeviceContext = 0;
  EndFineTimer();
}

// Everything but the window's destruction is the platform's default handling.
void WindowProc(WorldState& w, WindowMessage message) {
  if (message == WindowMessage::Destroy) {
    PostQuit();
    w.Shell.Running = 0;
  }
}

}  // namespace tavik
