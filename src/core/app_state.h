// Records of the application shell: window, clock, frame counter, level argument and keyboard state.
#pragma once

#include <cstdint>

#include "core/bindings.h"
#include "core/capacities.h"
#include "platform/platform.h"

namespace tavik {

// Written by app/: the window at start-up, Running when the window closes or a tick asks to quit.
struct ShellState {
  PlatformHandle Window = 0;
  PlatformHandle DeviceContext = 0;
  PlatformHandle Instance = 0;
  int32_t Running = 1;
};

// Written by app/'s clock; a tick's request for a reset reaches it through app/ (ApplyShellRequests).
struct ClockState {
  uint64_t Frequency = 0;
  uint64_t LastCounter = 0;
  uint64_t Accumulator = 0;  // in counts / 60: one tick costs exactly Frequency
  int32_t ResetRequested = 0;
};

// Written by app/'s frame composition.
struct FpsCounter {
  int32_t FrameCount = 0;
  uint32_t LastTick = 0;
  int32_t Fps = 60;
};

// The player's own settings from the project file and the options screen: the mouse, running, the sound volume and
// the binding table.
inline constexpr int32_t kMouseSpeedMin = 1;
inline constexpr int32_t kMouseSpeedMax = 64;
inline constexpr int32_t kMouseSpeedDefault = 8;  // sixteenths of an angle step per pixel of motion
inline constexpr int32_t kVolumeMax = 100;
struct PlayerOptions {
  int32_t MouseTurning = 1;
  int32_t MouseSpeed = kMouseSpeedDefault;
  int32_t Volume = kVolumeMax;
  int32_t MusicVolume = kVolumeMax;
  int32_t MouseInvert = 0;  // 1: moving the mouse right turns left
  int32_t AlwaysRun = 0;    // 1: the run key walks
  int32_t FullScreen = 0;   // the window covers the screen (F11 and the options screen switch it)
  KeyBindings Bindings = kDefaultBindings;
};

// Written by app/'s sound: the level whose music plays ("" for none), so that a restart keeps it going and a new
// level changes it.
struct MusicState {
  char Level[kPathCapacity] = {};
};

// The shell's side of the mouse: whether the window holds it, the click that took it (which must not fire), the
// button's level at the last sample and the motion not yet worth a whole angle step.
struct MouseState {
  int32_t Captured = 0;
  int32_t SwallowClick = 0;
  int32_t ButtonHeld = 0;
  int32_t Remainder = 0;
};

// Keys the shell itself answers, outside the game's input: full screen and the volume. Held memories, as for the
// game's edges.
struct ShellKeys {
  uint8_t FullScreenHeld = 0;
  uint8_t VolumeDownHeld = 0;
  uint8_t VolumeUpHeld = 0;
  uint8_t QuickSaveHeld = 0;
  uint8_t QuickLoadHeld = 0;
  uint8_t OptionsHeld = 0;
};

// The picture the window shows now, as last sent: a frame equal to it is not sent again.
struct ShownPicture {
  int32_t Valid = 0;
  int32_t SentThisPass = 0;  // whether the last PresentFrame sent a picture
  uint32_t Pixels[kPixelCount] = {};
};

// Why the command line's first argument did not become the level argument; None when it did or there was none.
enum class DroppedArgument : int32_t {
  None = 0,
  TooLong,         // more than 258 characters
  Dash,            // starts with '-' and is no preview request
  PreviewRefused,  // a preview request that cannot be served: too long, or cut short by a '"' inside it
  SwitchWord,      // a switch word ("english") that names no level file: a switch, and the campaign plays
};

// Written by app/'s option parsing.
struct LevelArgument {
  char Text[kPathCapacity] = {};
  DroppedArgument Dropped = DroppedArgument::None;
};

// Written by app/'s keyboard sampling; sim/ clears the edge flags its tick has acted on (ClearInputEdges).
struct InputState {
  // Level flags: which movement keys are held at the last focused sample.
  uint8_t Forward = 0;
  uint8_t Backward = 0;
  uint8_t StrafeLeft = 0;
  uint8_t StrafeRight = 0;
  uint8_t TurnLeft = 0;
  uint8_t TurnRight = 0;
  uint8_t Run = 0;
  // Edge flags: latched presses.
  uint8_t UsePressed = 0;
  uint8_t FirePressed = 0;
  uint8_t RestartPressed = 0;
  uint8_t ScenePressed = 0;
  uint8_t SkipScenePressed = 0;
  uint8_t MinimapPressed = 0;
  uint8_t ScreenshotPressed = 0;
  uint8_t HudPressed = 0;
  uint8_t FlashlightPressed = 0;
  uint8_t LightingPressed = 0;
  uint8_t PausePressed = 0;
  uint8_t WeaponPressed[3] = {};
  uint8_t MenuPressed[5] = {};
  // Angle steps the mouse turned the view since the last tick (positive turns right); 0 without a held mouse,
  // and always in replays, which carry keys only.
  int32_t MouseTurn = 0;
  // Held memories: the level of each edge source at the previous focused sample.
  uint8_t UseHeld = 0;
  uint8_t FireHeld = 0;
  uint8_t FireSpaceHeld = 0;
  uint8_t RestartHeld = 0;
  uint8_t SceneHeld = 0;
  uint8_t SkipSceneHeld = 0;
  uint8_t MinimapHeld = 0;
  uint8_t ScreenshotHeld = 0;
  uint8_t HudHeld = 0;
  uint8_t FlashlightHeld = 0;
  uint8_t LightingHeld = 0;
  uint8_t PauseHeld = 0;
  uint8_t WeaponHeld[3] = {};
  uint8_t MenuHeld[5] = {};
  int32_t Focused = 1;
};

}  // namespace tavik
