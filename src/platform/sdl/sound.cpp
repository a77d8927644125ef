// The SDL backend's sound: one WAV at a time on one SDL2_mixer channel, silent when anything is missing.
//
// Reading and converting a WAV takes as long as the file is long (half a second for three minutes of 22 kHz mono),
// and opening the device can take as long again, so neither may happen on the game thread. A worker thread of its
// own owns the device and the mixer; the game's calls only leave the latest request in one slot and wake it. A
// request that arrives while the worker is still loading an older sound wins: the older one is never started.
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace tavik {

namespace {

// The largest WAV a scene plays: over six minutes of CD-quality stereo.
constexpr int64_t kMaxSoundFileBytes = int64_t{64} << 20;

enum class AudioState { Closed, Open, Unavailable };

struct SoundRequest {
  bool Play = false;  // false: stop
  bool Loop = false;
  char Path[4096] = {};
};

// The worker's own: the device, the mixer and the chunk are only ever touched on the worker thread.
AudioState gAudio = AudioState::Closed;
Mix_Chunk* gChunk = nullptr;
// Set by the worker while a chunk is with the mixer, for anyone who wants to know that the sound has started.
std::atomic<bool> gStarted{false};

// Shared between the game thread and the worker, under gLock.
SDL_mutex* gLock = nullptr;
SDL_cond* gWake = nullptr;  // a request is pending, or the worker is to end
SDL_Thread* gWorker = nullptr;
SoundRequest gPending;
bool gHasPending = false;
bool gQuit = false;

// alsa-lib reports every step of a failed open on standard error, eight lines when there is no sound card; the
// one line below says it instead. SDL loads the library itself, so its error hook is looked up in what is loaded.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaErrors() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver == nullptr || std::strcmp(driver, "alsa") != 0) return;
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (alsa == nullptr) return;
  using SetHandler = int (*)(decltype(&IgnoreAlsaError));
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set != nullptr) set(&IgnoreAlsaError);
  dlclose(alsa);
}

void SayNoDevice(const char* why) {
  char line[512];
  std::snprintf(line, sizeof line, "tavik: no sound device, scene sounds are silent: %s", why);
  WriteDiagnosticLine(line);
}

bool OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SayNoDevice(SDL_GetError());
    return false;
  }
  QuietAlsaErrors();
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SayNoDevice(Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// The device is opened on the first sound, so a game without scene sounds never touches it. A device that
// cannot be opened stays closed for the rest of the run, and the one line saying so is written once.
bool EnsureAudio() {
  if (gAudio == AudioState::Closed) {
    gAudio = AudioState::Unavailable;
    if (!OpenAudio()) return false;
    Mix_AllocateChannels(1);
    gAudio = AudioState::Open;
  }
  return gAudio == AudioState::Open;
}

void ReleaseChunk() {
  gStarted = false;
  Mix_HaltChannel(0);
  if (gChunk != nullptr) Mix_FreeChunk(gChunk);
  gChunk = nullptr;
}

bool Superseded() {
  SDL_LockMutex(gLock);
  bool superseded = gHasPending || gQuit;
  SDL_UnlockMutex(gLock);
  return superseded;
}

void Serve(const SoundRequest& request) {
  if (!request.Play) {
    if (gAudio == AudioState::Open) ReleaseChunk();
    return;
  }
  if (!EnsureAudio()) return;
  // A new sound replaces the old one even when the new one turns out to be unplayable.
  ReleaseChunk();
  // The file layer turns away anything but a regular file without blocking; the mixer's own open would wait
  // forever on a named pipe.
  PlatformHandle file = OpenFileForReading(request.Path);
  if (file == 0) return;
  const int64_t size = FileSizeOf(file);
  CloseFile(file);
  // The mixer reads the whole file into memory; a scene sound is seconds long, never gigabytes.
  if (size < 0 || size > kMaxSoundFileBytes) return;
  Mix_Chunk* chunk = Mix_LoadWAV(request.Path);
  if (chunk == nullptr) return;
  // Whatever the game asked for while this one loaded comes after it: a newer sound or a stop drops it unheard.
  if (Superseded()) {
    Mix_FreeChunk(chunk);
    return;
  }
  gChunk = chunk;
  if (Mix_PlayChannel(0, gChunk, request.Loop ? -1 : 0) < 0) {
    ReleaseChunk();
    return;
  }
  gStarted = true;
}

int RunWorker(void*) {
  static SoundRequest request;
  SDL_LockMutex(gLock);
  for (;;) {
    while (!gHasPending && !gQuit) SDL_CondWait(gWake, gLock);
    if (gQuit) break;
    request = gPending;
    gHasPending = false;
    SDL_UnlockMutex(gLock);
    Serve(request);
    SDL_LockMutex(gLock);
  }
  SDL_UnlockMutex(gLock);
  if (gAudio == AudioState::Open) {
    ReleaseChunk();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  gAudio = AudioState::Closed;
  return 0;
}

bool EnsureWorker() {
  if (gWorker != nullptr) return true;
  if (gLock == nullptr) gLock = SDL_CreateMutex();
  if (gWake == nullptr) gWake = SDL_CreateCond();
  if (gLock == nullptr || gWake == nullptr) return false;
  gQuit = false;
  gHasPending = false;
  gWorker = SDL_CreateThread(RunWorker, "tavik sound", nullptr);
  return gWorker != nullptr;
}

// Leaves the request in the slot, replacing any the worker has not taken yet, and wakes the worker.
void Post(bool play, const char* path, bool loop) {
  SDL_LockMutex(gLock);
  gPending.Play = play;
  gPending.Loop = loop;
  gPending.Path[0] = 0;
  if (path != nullptr) {
    // Backslashes are folder separators; a name that does not fit stays empty and plays nothing.
    size_t length = std::strlen(path);
    if (length < sizeof(gPending.Path)) {
      for (size_t i = 0; i < length; ++i) gPending.Path[i] = path[i] == '\\' ? '/' : path[i];
      gPending.Path[length] = 0;
    }
  }
  gHasPending = true;
  SDL_CondSignal(gWake);
  SDL_UnlockMutex(gLock);
}

}  // namespace

namespace sdl {

bool SoundStarted() { return gStarted; }

void CloseSound() {
  if (gWorker == nullptr) return;
  SDL_LockMutex(gLock);
  gQuit = true;
  SDL_CondSignal(gWake);
  SDL_UnlockMutex(gLock);
  // A worker in the middle of a long file finishes it first.
  SDL_WaitThread(gWorker, nullptr);
  gWorker = nullptr;
}

}  // namespace sdl

void PlaySoundFile(const char* path, bool loop) {
  if (!EnsureWorker()) return;
  Post(true, path, loop);
}

void StopSound() {
  // Nothing can be playing before the first sound.
  if (gWorker == nullptr) return;
  Post(false, nullptr, false);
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
