// What the web backend's files share (the canvas the game draws on and takes its keys from), and the main loop's
// place in the page for the web program's entry.
#pragma once

#include "platform/platform.h"

namespace tavik::web {

// The page's canvas, as html5.h names event targets; the module's JavaScript side finds it as Module.canvas.
inline constexpr char kCanvasTarget[] = "#canvas";
// The handle of the one window, the canvas.
inline constexpr PlatformHandle kCanvasWindow = 1;

// Starts listening for keys, the mouse button and focus on the canvas; whether the canvas has the focus now.
bool ListenForInput();
// Whether the canvas had the focus at the last focus or blur event.
bool CanvasHasFocus();
// Stops listening (at the end of the game), so that nothing reaches a module that has ended.
void StopListening();
// Calls pass once for every animation frame of the page from now on; never returns (the page goes on running).
[[noreturn]] void RunEachAnimationFrame(void (*pass)());
// Stops the scene sound, if one plays, and closes the audio output at the end of the game.
void SilenceSound();

}  // namespace tavik::web
