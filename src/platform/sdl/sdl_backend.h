// What the SDL backend's files share: the one window and the sound shutdown run before the process ends.
#pragma once

#include <SDL.h>

namespace tavik::sdl {

// The engine's one window, or null before it is created.
SDL_Window* GameWindow();
// Stops the sound, ends the sound thread and closes the audio device if it was ever opened; a later sound opens
// them again. The game's own end does not call it: see ExitProcessWith.
void CloseSound();
// Whether the latest sound has reached the mixer and has not been stopped or replaced since (it may have ended).
bool SoundStarted();
// Starts SDL's game controller support, so that pads already connected are found at once.
void OpenPads();
// Whether any connected pad holds this pad key (core/pad_keys.h) down, as of SDL's last pump.
bool PadKeyDown(int32_t key);
// Watches SDL's events as they are queued for left-button presses, which KeyIsDown reports even once let go.
void WatchMouseButton();

}  // namespace tavik::sdl
