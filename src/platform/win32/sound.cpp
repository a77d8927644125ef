// Win32 sound: the scene's sound, the effects and the music, mixed by the engine (wave_mixer.h) into one waveOut
// stream, since PlaySoundA plays one sound at a time. The volume is applied in the mix, so it is the same on every
// Windows, whatever the system does with a device's volume.
//
// Two threads of their own, so that the game's calls only queue a request: the mixer thread fills the device's
// buffers, starts and stops voices, and reads effect files (short, each read once and kept); the loader thread
// reads the scene sound's and the music's files, which can take a while, and hands each over to the mixer when it
// is read. A scene sound or music asked for while an older one is still being read wins: the older one is never
// started.
#include <windows.h>

#include <cstring>
#include <new>

#include "platform/platform.h"
#include "platform/win32/wave_mixer.h"

namespace tavik {

namespace {

// The largest WAV a scene plays: over six minutes of CD-quality stereo.
constexpr int64_t kMaxSoundFileBytes = int64_t{64} << 20;
constexpr uint32_t kBufferFrames = 512;  // about 12 ms a buffer at 44100 Hz
constexpr int32_t kBuffers = 4;          // what the device holds ahead: under 50 ms from a request to its sound
constexpr int32_t kCachedEffects = 32;
constexpr int32_t kQueuedEffects = 32;

struct CachedEffect {
  char Path[MAX_PATH];
  wave::Sound Sound;
};

// A request for the scene's voice or the music's: the latest one only.
struct LongRequest {
  bool Pending = false;
  bool Play = false;  // false: stop
  bool Loop = false;
  char Path[MAX_PATH] = {};
};

// A file the loader has read, waiting for the mixer to start it (or a stop, with no samples).
struct Handover {
  bool Pending = false;
  bool Loop = false;
  wave::Sound Sound;
};

CRITICAL_SECTION gLock;
HANDLE gMixWake = nullptr;   // auto-reset: the device finished a buffer, or something is queued for the mixer
HANDLE gLoadWake = nullptr;  // auto-reset: a scene sound or music is asked for
HANDLE gMixThread = nullptr;
HANDLE gLoadThread = nullptr;
// Under gLock.
char gEffectQueue[kQueuedEffects][MAX_PATH];
int32_t gQueuedEffects = 0;
LongRequest gSceneRequest;
LongRequest gMusicRequest;
Handover gSceneReady;
Handover gMusicReady;
volatile LONG gSoundVolume = 100;
volatile LONG gMusicVolume = 100;

// The mixer thread's own.
wave::Mixer gMixer;
CachedEffect gEffects[kCachedEffects];
wave::Sound gScene;
wave::Sound gMusic;
HWAVEOUT gOut = nullptr;
WAVEHDR gHeaders[kBuffers];
int16_t gBuffers[kBuffers][kBufferFrames * wave::kOutputChannels];

bool ReadSound(const char* path, wave::Sound& sound) {
  PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return false;
  const int64_t size = FileSizeOf(file);
  bool ok = false;
  if (size > 0 && size <= kMaxSoundFileBytes) {
    auto* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (bytes != nullptr) {
      uint32_t got = 0;
      while (got < size) {
        const uint32_t n = ReadFileBytes(file, bytes + got, static_cast<uint32_t>(size) - got);
        if (n == 0) break;
        got += n;
      }
      ok = got == size && wave::DecodeWav(bytes, got, sound);
      delete[] bytes;
    }
  }
  CloseFile(file);
  return ok;
}

bool CopyPath(char (&out)[MAX_PATH], const char* path) {
  out[0] = 0;
  if (path == nullptr) return false;
  const size_t length = std::strlen(path);
  // A name too long for the system cannot be played.
  if (length == 0 || length >= MAX_PATH) return false;
  std::memcpy(out, path, length + 1);
  return true;
}

const wave::Sound* EffectSound(const char* path) {
  for (CachedEffect& effect : gEffects) {
    if (effect.Sound.Samples != nullptr && std::strcmp(effect.Path, path) == 0) return &effect.Sound;
  }
  // A missing file is looked for again next time: a cheap failed open, and a file added later plays.
  for (CachedEffect& effect : gEffects) {
    if (effect.Sound.Samples != nullptr) continue;
    if (!ReadSound(path, effect.Sound)) return nullptr;
    std::strcpy(effect.Path, path);
    return &effect.Sound;
  }
  return nullptr;
}

// Puts a read file (or a stop) in place of what the voice of its kind plays.
void TakeOver(Handover& ready, wave::Sound& current, wave::VoiceKind kind) {
  wave::StopVoicesOfKind(gMixer, kind);
  wave::FreeSound(current);
  current = ready.Sound;
  if (current.Samples != nullptr) wave::StartVoice(gMixer, &current, ready.Loop, kind);
  ready = Handover{};
}

void TakeRequests() {
  static char effects[kQueuedEffects][MAX_PATH];
  EnterCriticalSection(&gLock);
  const int32_t count = gQueuedEffects;
  for (int32_t i = 0; i < count; ++i) std::memcpy(effects[i], gEffectQueue[i], MAX_PATH);
  gQueuedEffects = 0;
  if (gSceneReady.Pending) TakeOver(gSceneReady, gScene, wave::VoiceKind::Scene);
  if (gMusicReady.Pending) TakeOver(gMusicReady, gMusic, wave::VoiceKind::Music);
  LeaveCriticalSection(&gLock);
  for (int32_t i = 0; i < count; ++i) wave::StartVoice(gMixer, EffectSound(effects[i]), false, wave::VoiceKind::Effect);
}

void Fill(WAVEHDR& header) {
  gMixer.SoundVolume = static_cast<int32_t>(gSoundVolume);
  gMixer.MusicVolume = static_cast<int32_t>(gMusicVolume);
  wave::MixFrames(gMixer, reinterpret_cast<int16_t*>(header.lpData), kBufferFrames);
  waveOutWrite(gOut, &header, sizeof(WAVEHDR));
}

bool OpenDevice() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = wave::kOutputChannels;
  format.nSamplesPerSec = wave::kOutputRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  if (waveOutOpen(&gOut, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(gMixWake), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    gOut = nullptr;
    return false;
  }
  for (int32_t i = 0; i < kBuffers; ++i) {
    WAVEHDR& header = gHeaders[i];
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(gBuffers[i]);
    header.dwBufferLength = sizeof(gBuffers[i]);
    waveOutPrepareHeader(gOut, &header, sizeof(WAVEHDR));
    Fill(header);
  }
  return true;
}

DWORD WINAPI RunMixer(LPVOID) {
  // No device (none in the machine, or taken): the requests are taken and dropped, so nothing piles up.
  const bool open = OpenDevice();
  for (;;) {
    WaitForSingleObject(gMixWake, INFINITE);
    TakeRequests();
    if (!open) continue;
    for (WAVEHDR& header : gHeaders) {
      if ((header.dwFlags & WHDR_DONE) != 0) Fill(header);
    }
  }
}

// Reads the latest request of a kind, unless a newer one came meanwhile; true when something was handed over.
bool Load(LongRequest& slot, Handover& ready) {
  static LongRequest request;
  EnterCriticalSection(&gLock);
  const bool pending = slot.Pending;
  if (pending) request = slot;
  slot.Pending = false;
  LeaveCriticalSection(&gLock);
  if (!pending) return false;
  wave::Sound sound;
  if (request.Play && !ReadSound(request.Path, sound)) sound = wave::Sound{};
  EnterCriticalSection(&gLock);
  // A newer request while this one was read: this one is dropped unheard.
  const bool superseded = slot.Pending;
  if (!superseded) {
    wave::FreeSound(ready.Sound);
    ready.Pending = true;
    ready.Loop = request.Loop;
    ready.Sound = sound;
  }
  LeaveCriticalSection(&gLock);
  if (superseded) wave::FreeSound(sound);
  return !superseded;
}

DWORD WINAPI RunLoader(LPVOID) {
  for (;;) {
    WaitForSingleObject(gLoadWake, INFINITE);
    bool handed = false;
    for (bool more = true; more;) {
      const bool scene = Load(gSceneRequest, gSceneReady);
      const bool music = Load(gMusicRequest, gMusicReady);
      handed = handed || scene || music;
      EnterCriticalSection(&gLock);
      more = gSceneRequest.Pending || gMusicRequest.Pending;
      LeaveCriticalSection(&gLock);
    }
    if (handed) SetEvent(gMixWake);
  }
}

bool EnsureThreads() {
  if (gMixThread != nullptr && gLoadThread != nullptr) return true;
  if (gMixWake == nullptr) {
    InitializeCriticalSection(&gLock);
    gMixWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    gLoadWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (gMixWake == nullptr || gLoadWake == nullptr) return false;
  }
  if (gMixThread == nullptr) {
    gMixThread = CreateThread(nullptr, 0, RunMixer, nullptr, 0, nullptr);
    if (gMixThread != nullptr) SetThreadPriority(gMixThread, THREAD_PRIORITY_ABOVE_NORMAL);
  }
  if (gLoadThread == nullptr) gLoadThread = CreateThread(nullptr, 0, RunLoader, nullptr, 0, nullptr);
  return gMixThread != nullptr && gLoadThread != nullptr;
}

void Ask(LongRequest& slot, bool play, const char* path, bool loop) {
  if (!EnsureThreads()) return;
  EnterCriticalSection(&gLock);
  slot.Pending = true;
  slot.Loop = loop;
  // A name that cannot be played only stops what played before, as an unplayable file does.
  slot.Play = play && CopyPath(slot.Path, path);
  LeaveCriticalSection(&gLock);
  SetEvent(gLoadWake);
}

}  // namespace

void PlaySoundFile(const char* path, bool loop) {
  if (path == nullptr || path[0] == 0) return;
  Ask(gSceneRequest, true, path, loop);
}

void StopSound() {
  // Nothing can be playing before the first sound.
  if (gLoadThread == nullptr) return;
  Ask(gSceneRequest, false, nullptr, false);
}

void PlayEffectFile(const char* path) {
  if (path == nullptr || path[0] == 0 || !EnsureThreads()) return;
  EnterCriticalSection(&gLock);
  // More effects at once than a tick makes are dropped rather than waited for.
  if (gQueuedEffects < kQueuedEffects && CopyPath(gEffectQueue[gQueuedEffects], path)) ++gQueuedEffects;
  LeaveCriticalSection(&gLock);
  SetEvent(gMixWake);
}

void PlayMusicFile(const char* path) {
  if (path == nullptr || path[0] == 0) return;
  Ask(gMusicRequest, true, path, true);
}

void StopMusic() {
  if (gLoadThread == nullptr) return;
  Ask(gMusicRequest, false, nullptr, true);
}

// Both reach the sounds playing now with the next buffer the mixer fills.
void SetSoundVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  InterlockedExchange(&gSoundVolume, volume);
}

void SetMusicVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  InterlockedExchange(&gMusicVolume, volume);
}

}  // namespace tavik
