// The SDL backend's sound: the scene sound on SDL2_mixer's channel 0, effects on channels of their own, the music
// as the mixer's music; silent when anything is missing.
//
// Reading and converting a WAV takes as long as the file is long (half a second for three minutes of 22 kHz mono),
// and opening the device can take as long again, so neither may happen on the game thread. A worker thread of its
// own owns the device and the mixer; the game's calls only leave the latest request in one slot and wake it. A
// request that arrives while the worker is still loading an older sound wins: the older one is never started.
// Effects queue up instead (several may start in one tick) for a thread of their own, which a long scene sound or
// music file being loaded cannot hold back; each effect file is loaded once and kept, so an effect heard before
// starts within the mixer's next buffer.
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

// Channel 0 is the scene's; the effects take the others, the oldest giving way when all of them play.
constexpr int kEffectChannels = 12;
constexpr int kEffectGroup = 1;
// Effects are a few files named by the shell; each is loaded once.
constexpr int kCachedEffects = 32;
constexpr int kEffectPathSize = 512;
// Effects asked for faster than the worker starts them wait here; more than this at once are dropped.
constexpr int kQueuedEffects = 32;

enum class AudioState { Closed, Open, Unavailable };

struct CachedEffect {
  char Path[kEffectPathSize] = {};
  Mix_Chunk* Chunk = nullptr;
};

struct SoundRequest {
  bool Play = false;  // false: stop
  bool Loop = false;
  char Path[4096] = {};
};

// The device is opened by whichever thread needs it first, under gAudioLock; the scene's chunk and the music are
// the worker's own, the effects' cache the effects thread's.
std::atomic<AudioState> gAudio{AudioState::Closed};
SDL_mutex* gAudioLock = nullptr;
Mix_Chunk* gChunk = nullptr;
CachedEffect gEffects[kCachedEffects];
Mix_Music* gMusic = nullptr;
// Set by the worker while a chunk is with the mixer, for anyone who wants to know that the sound has started.
std::atomic<bool> gStarted{false};

// Shared between the game thread and the worker, under gLock.
SDL_mutex* gLock = nullptr;
SDL_cond* gWake = nullptr;  // a request is pending, or the worker is to end
SDL_Thread* gWorker = nullptr;
SDL_cond* gEffectsWake = nullptr;  // an effect is queued, or the effects thread is to end
SDL_Thread* gEffectsWorker = nullptr;
SoundRequest gPending;
bool gHasPending = false;
bool gQuit = false;
char gQueuedEffects[kQueuedEffects][kEffectPathSize];
int gQueuedEffectCount = 0;
SoundRequest gPendingMusic;
bool gHasPendingMusic = false;
bool gMusicVolumeChanged = false;
// The volumes, 0..100, as last set by the game; the worker gives the music the product of the two.
std::atomic<int32_t> gSoundVolume{100};
std::atomic<int32_t> gMusicVolume{100};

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
  SDL_LockMutex(gAudioLock);
  if (gAudio == AudioState::Closed) {
    gAudio = AudioState::Unavailable;
    if (OpenAudio()) {
      Mix_AllocateChannels(1 + kEffectChannels);
      Mix_ReserveChannels(1);
      Mix_GroupChannels(1, kEffectChannels, kEffectGroup);
      gAudio = AudioState::Open;
    }
  }
  SDL_UnlockMutex(gAudioLock);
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

// A regular file of a sound's size, or nothing: the mixer's own open would wait forever on a named pipe.
bool PlayableFile(const char* path) {
  PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return false;
  const int64_t size = FileSizeOf(file);
  CloseFile(file);
  return size >= 0 && size <= kMaxSoundFileBytes;
}

Mix_Chunk* EffectChunk(const char* path) {
  for (CachedEffect& effect : gEffects) {
    if (effect.Chunk != nullptr && std::strcmp(effect.Path, path) == 0) return effect.Chunk;
  }
  // A missing or unreadable file is looked for again next time: a cheap failed open, and a file added later plays.
  if (!PlayableFile(path)) return nullptr;
  for (CachedEffect& effect : gEffects) {
    if (effect.Chunk != nullptr) continue;
    // The queue holds names that fit (CopyPath), so the name always fits here too.
    const size_t length = std::strlen(path);
    if (length >= sizeof effect.Path) return nullptr;
    effect.Chunk = Mix_LoadWAV(path);
    if (effect.Chunk == nullptr) return nullptr;
    std::memcpy(effect.Path, path, length + 1);
    return effect.Chunk;
  }
  return nullptr;
}

void ServeEffect(const char* path) {
  if (!EnsureAudio()) return;
  Mix_Chunk* chunk = EffectChunk(path);
  if (chunk == nullptr) return;
  int channel = Mix_GroupAvailable(kEffectGroup);
  if (channel < 0) channel = Mix_GroupOldest(kEffectGroup);
  if (channel < 0) return;
  Mix_PlayChannel(channel, chunk, 0);
}

void ApplyMusicVolume() {
  const int32_t volume = gSoundVolume.load() * gMusicVolume.load();
  Mix_VolumeMusic((volume * MIX_MAX_VOLUME + 5000) / 10000);
}

void ReleaseMusic() {
  if (gMusic == nullptr) return;
  Mix_HaltMusic();
  Mix_FreeMusic(gMusic);
  gMusic = nullptr;
}

void ServeMusic(const SoundRequest& request) {
  if (!request.Play) {
    if (gAudio == AudioState::Open) ReleaseMusic();
    return;
  }
  if (!EnsureAudio()) return;
  ReleaseMusic();
  if (!PlayableFile(request.Path)) return;
  gMusic = Mix_LoadMUS(request.Path);
  if (gMusic == nullptr) return;
  ApplyMusicVolume();
  if (Mix_PlayMusic(gMusic, -1) != 0) ReleaseMusic();
}

void CloseAudio() {
  if (gAudio == AudioState::Open) {
    ReleaseChunk();
    ReleaseMusic();
    Mix_HaltChannel(-1);
    for (CachedEffect& effect : gEffects) {
      if (effect.Chunk != nullptr) Mix_FreeChunk(effect.Chunk);
      effect = CachedEffect{};
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  gAudio = AudioState::Closed;
}

int RunEffects(void*) {
  static char effects[kQueuedEffects][kEffectPathSize];
  SDL_LockMutex(gLock);
  for (;;) {
    while (gQueuedEffectCount == 0 && !gQuit) SDL_CondWait(gEffectsWake, gLock);
    if (gQuit) break;
    const int effectCount = gQueuedEffectCount;
    for (int i = 0; i < effectCount; ++i) std::memcpy(effects[i], gQueuedEffects[i], kEffectPathSize);
    gQueuedEffectCount = 0;
    SDL_UnlockMutex(gLock);
    for (int i = 0; i < effectCount; ++i) ServeEffect(effects[i]);
    SDL_LockMutex(gLock);
  }
  SDL_UnlockMutex(gLock);
  return 0;
}

int RunWorker(void*) {
  static SoundRequest request;
  static SoundRequest music;
  SDL_LockMutex(gLock);
  for (;;) {
    while (!gHasPending && !gHasPendingMusic && !gMusicVolumeChanged && !gQuit) SDL_CondWait(gWake, gLock);
    if (gQuit) break;
    const bool hasScene = gHasPending;
    if (hasScene) request = gPending;
    gHasPending = false;
    const bool hasMusic = gHasPendingMusic;
    if (hasMusic) music = gPendingMusic;
    gHasPendingMusic = false;
    const bool volumeChanged = gMusicVolumeChanged;
    gMusicVolumeChanged = false;
    SDL_UnlockMutex(gLock);
    if (volumeChanged && gAudio == AudioState::Open) ApplyMusicVolume();
    if (hasScene) Serve(request);
    if (hasMusic) ServeMusic(music);
    SDL_LockMutex(gLock);
  }
  SDL_UnlockMutex(gLock);
  return 0;
}

bool EnsureWorker() {
  if (gWorker != nullptr) return true;
  if (gLock == nullptr) gLock = SDL_CreateMutex();
  if (gAudioLock == nullptr) gAudioLock = SDL_CreateMutex();
  if (gWake == nullptr) gWake = SDL_CreateCond();
  if (gEffectsWake == nullptr) gEffectsWake = SDL_CreateCond();
  if (gLock == nullptr || gAudioLock == nullptr || gWake == nullptr || gEffectsWake == nullptr) return false;
  gQuit = false;
  gHasPending = false;
  gQueuedEffectCount = 0;
  gHasPendingMusic = false;
  gWorker = SDL_CreateThread(RunWorker, "tavik sound", nullptr);
  if (gWorker == nullptr) return false;
  gEffectsWorker = SDL_CreateThread(RunEffects, "tavik effects", nullptr);
  return true;
}

// Backslashes are folder separators; a name that does not fit stays empty and plays nothing.
template <size_t N>
void CopyPath(char (&out)[N], const char* path) {
  out[0] = 0;
  if (path == nullptr) return;
  const size_t length = std::strlen(path);
  if (length >= N) return;
  for (size_t i = 0; i < length; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  out[length] = 0;
}

// Leaves the request in the slot, replacing any the worker has not taken yet, and wakes the worker.
void Post(bool play, const char* path, bool loop) {
  SDL_LockMutex(gLock);
  gPending.Play = play;
  gPending.Loop = loop;
  CopyPath(gPending.Path, path);
  gHasPending = true;
  SDL_CondSignal(gWake);
  SDL_UnlockMutex(gLock);
}

void PostMusic(bool play, const char* path) {
  SDL_LockMutex(gLock);
  gPendingMusic.Play = play;
  gPendingMusic.Loop = true;
  CopyPath(gPendingMusic.Path, path);
  gHasPendingMusic = true;
  SDL_CondSignal(gWake);
  SDL_UnlockMutex(gLock);
}

// The music's volume is set on the worker, which owns the mixer; before the first sound there is nothing to tell.
void PostMusicVolume() {
  if (gWorker == nullptr) return;
  SDL_LockMutex(gLock);
  gMusicVolumeChanged = true;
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
  SDL_CondSignal(gEffectsWake);
  SDL_UnlockMutex(gLock);
  // A worker in the middle of a long file finishes it first.
  SDL_WaitThread(gWorker, nullptr);
  gWorker = nullptr;
  if (gEffectsWorker != nullptr) SDL_WaitThread(gEffectsWorker, nullptr);
  gEffectsWorker = nullptr;
  CloseAudio();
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

void PlayEffectFile(const char* path) {
  if (path == nullptr || path[0] == 0 || !EnsureWorker()) return;
  SDL_LockMutex(gLock);
  if (gQueuedEffectCount < kQueuedEffects) {
    CopyPath(gQueuedEffects[gQueuedEffectCount], path);
    if (gQueuedEffects[gQueuedEffectCount][0] != 0) ++gQueuedEffectCount;
  }
  SDL_CondSignal(gEffectsWake);
  SDL_UnlockMutex(gLock);
}

void PlayMusicFile(const char* path) {
  if (path == nullptr || path[0] == 0 || !EnsureWorker()) return;
  PostMusic(true, path);
}

void StopMusic() {
  if (gWorker == nullptr) return;
  PostMusic(false, nullptr);
}

}  // namespace tavik

namespace tavik {

// The mixer's master volume applies to every channel, opened or not yet, and to the sound playing now.
void SetSoundVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  Mix_MasterVolume((volume * MIX_MAX_VOLUME + 50) / 100);
  gSoundVolume = volume;
  PostMusicVolume();
}

void SetMusicVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  gMusicVolume = volume;
  PostMusicVolume();
}

}  // namespace tavik
