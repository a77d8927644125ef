// What the SDL backend's files share: the one window and the sound shutdown run before the process ends.
#pragma once

#include <SDL.h>

namespace tavik::sdl {

// The engine's one window, or null before it is created.
SDL_Window* GameWindow();
// Stops the sound and closes the audio device if it was ever opened.
void CloseSound();

}  // namespace tavik::sdl
