// The SDL backend's sound: one WAV at a time on one SDL2_mixer channel, silent when anything is missing.
#include <SDL_mixer.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace tavik {

namespace {

enum class AudioState { Closed, Open, Unavailable };

AudioState gAudio = AudioState::Closed;
Mix_Chunk* gChunk = nullptr;
char gPath[4096];

// The device is opened on the first sound, so a game without scene sounds never touches it. A device that
// cannot be opened stays closed for the rest of the run.
bool EnsureAudio() {
  if (gAudio == AudioState::Closed) {
    gAudio = AudioState::Unavailable;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(1);
    gAudio = AudioState::Open;
  }
  return gAudio == AudioState::Open;
}

void ReleaseChunk() {
  Mix_HaltChannel(0);
  if (gChunk != nullptr) Mix_FreeChunk(gChunk);
  gChunk = nullptr;
}

// Copies path with every '\' turned into '/'; false when it is empty or does not fit.
bool ToPosixPath(const char* path) {
  if (path == nullptr) return false;
  size_t length = std::strlen(path);
  if (length == 0 || length >= sizeof(gPath)) return false;
  for (size_t i = 0; i < length; ++i) gPath[i] = path[i] == '\\' ? '/' : path[i];
  gPath[length] = 0;
  return true;
}

}  // namespace

namespace sdl {

void CloseSound() {
  if (gAudio != AudioState::Open) return;
  ReleaseChunk();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gAudio = AudioState::Closed;
}

}  // namespace sdl

void PlaySoundFile(const char* path, bool loop) {
  if (!EnsureAudio()) return;
  // A new sound replaces the old one even when the new one turns out to be unplayable.
  ReleaseChunk();
  if (!ToPosixPath(path)) return;
  // The file layer turns away anything but a regular file without blocking; the mixer's own open would wait
  // forever on a named pipe.
  PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return;
  CloseFile(file);
  gChunk = Mix_LoadWAV(gPath);
  if (gChunk == nullptr) return;
  if (Mix_PlayChannel(0, gChunk, loop ? -1 : 0) < 0) ReleaseChunk();
}

void StopSound() {
  if (gAudio != AudioState::Open) return;
  ReleaseChunk();
}

}  // namespace tavik

namespace tavik {

// The mixer's master volume applies to every channel, opened or not yet, and to the sound playing now.
void SetSoundVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  Mix_MasterVolume((volume * MIX_MAX_VOLUME + 50) / 100);
}

}  // namespace tavik
