// Win32 sound: PlaySoundA plays the scene's one WAV file asynchronously, replacing the previous one, silent when it
// is missing; effects and music are mixed by the engine into one waveOut stream of their own (wave_mixer.h), since
// PlaySoundA plays one sound at a time.
//
// Even asynchronous, PlaySoundA first stops the sound before and waits for the thread that played it, which costs
// milliseconds (measured up to 16 ms under wine, whatever the file). So the call is made on a thread of its own:
// the game leaves the latest request in one slot and wakes that thread; a request not yet taken is replaced.
#include <windows.h>

#include <cstring>
#include <new>

#include "platform/platform.h"
#include "platform/win32/wave_mixer.h"

namespace tavik {

namespace {

// The largest WAV a scene plays: over six minutes of CD-quality stereo.
constexpr int64_t kMaxSoundFileBytes = int64_t{64} << 20;

struct SoundRequest {
  bool Play;  // false: stop
  bool Loop;
  char Path[MAX_PATH];
};

CRITICAL_SECTION gLock;
HANDLE gWake = nullptr;  // auto-reset: a request is pending
HANDLE gWorker = nullptr;
SoundRequest gPending;
bool gHasPending = false;

DWORD WINAPI RunWorker(LPVOID) {
  static SoundRequest request;
  for (;;) {
    WaitForSingleObject(gWake, INFINITE);
    EnterCriticalSection(&gLock);
    const bool has = gHasPending;
    if (has) request = gPending;
    gHasPending = false;
    LeaveCriticalSection(&gLock);
    if (!has) continue;
    if (request.Play) {
      DWORD flags = SND_FILENAME | SND_ASYNC | SND_NODEFAULT | (request.Loop ? SND_LOOP : 0);
      PlaySoundA(request.Path, nullptr, flags);
    } else {
      PlaySoundA(nullptr, nullptr, 0);
    }
  }
}

bool EnsureWorker() {
  if (gWorker != nullptr) return true;
  if (gWake == nullptr) {
    InitializeCriticalSection(&gLock);
    gWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (gWake == nullptr) return false;
  }
  gWorker = CreateThread(nullptr, 0, RunWorker, nullptr, 0, nullptr);
  return gWorker != nullptr;
}

void Post(bool play, const char* path, bool loop) {
  EnterCriticalSection(&gLock);
  gPending.Play = play;
  gPending.Loop = loop;
  gPending.Path[0] = 0;
  if (path != nullptr) {
    int32_t n = 0;
    while (path[n] != 0 && n < MAX_PATH - 1) {
      gPending.Path[n] = path[n];
      ++n;
    }
    gPending.Path[n] = 0;
    // A name too long for the system cannot be played; like any unplayable file it only stops the sound before.
    if (path[n] != 0) gPending.Play = false;
  }
  gHasPending = true;
  LeaveCriticalSection(&gLock);
  SetEvent(gWake);
}

}  // namespace

void PlaySoundFile(const char* path, bool loop) {
  if (path == nullptr || path[0] == 0) return;
  if (!EnsureWorker()) return;
  // PlaySoundA reads the whole file; a disk file of a scene sound's size is all it is given. Anything else still
  // stops the sound before, as an unplayable sound does.
  PlatformHandle file = OpenFileForReading(path);
  const int64_t size = file != 0 ? FileSizeOf(file) : 0;
  if (file != 0) CloseFile(file);
  if (size < 0 || size > kMaxSoundFileBytes) {
    Post(false, nullptr, false);
    return;
  }
  Post(true, path, loop);
}

void StopSound() {
  // Nothing can be playing before the first sound.
  if (gWorker == nullptr) return;
  Post(false, nullptr, false);
}

}  // namespace tavik

namespace tavik {

// PlaySoundA plays through the wave mapper; its volume is this program's, both channels alike.
void SetSoundVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  const DWORD level = static_cast<DWORD>(volume) * 0xFFFFu / 100u;
  waveOutSetVolume(nullptr, level | (level << 16));
}

}  // namespace tavik

// The effects and the music: one waveOut stream, filled by a thread of its own from the engine's mixer. The game's
// calls only queue a request; the thread reads files, starts voices and mixes, so the game never waits for a file
// or the device. Each effect file is read once and kept.
namespace tavik {

namespace {

constexpr uint32_t kBufferFrames = 512;  // about 12 ms a buffer at 44100 Hz
constexpr int32_t kBuffers = 4;          // what the device holds ahead: under 50 ms from a request to its sound
constexpr int32_t kCachedEffects = 32;
constexpr int32_t kQueuedRequests = 32;

enum class MixRequestKind { Effect, Music, StopMusic };
struct MixRequest {
  MixRequestKind Kind;
  char Path[MAX_PATH];
};

struct CachedEffect {
  char Path[MAX_PATH];
  wave::Sound Sound;
};

CRITICAL_SECTION gMixLock;
HANDLE gMixWake = nullptr;  // auto-reset: the device finished a buffer, or a request is queued
HANDLE gMixThread = nullptr;
MixRequest gQueue[kQueuedRequests];
int32_t gQueued = 0;
volatile LONG gMusicVolume = 100;

// The mixer thread's own.
wave::Mixer gMixer;
CachedEffect gEffects[kCachedEffects];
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

void Serve(const MixRequest& request) {
  switch (request.Kind) {
    case MixRequestKind::Effect:
      wave::StartVoice(gMixer, EffectSound(request.Path), false, false);
      break;
    case MixRequestKind::Music:
    case MixRequestKind::StopMusic:
      wave::StopMusicVoice(gMixer);
      wave::FreeSound(gMusic);
      if (request.Kind == MixRequestKind::Music && ReadSound(request.Path, gMusic)) {
        wave::StartVoice(gMixer, &gMusic, true, true);
      }
      break;
  }
}

void TakeRequests() {
  static MixRequest taken[kQueuedRequests];
  EnterCriticalSection(&gMixLock);
  const int32_t count = gQueued;
  for (int32_t i = 0; i < count; ++i) taken[i] = gQueue[i];
  gQueued = 0;
  LeaveCriticalSection(&gMixLock);
  for (int32_t i = 0; i < count; ++i) Serve(taken[i]);
}

void Fill(WAVEHDR& header) {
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

bool EnsureMixer() {
  if (gMixThread != nullptr) return true;
  if (gMixWake == nullptr) {
    InitializeCriticalSection(&gMixLock);
    gMixWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (gMixWake == nullptr) return false;
  }
  gMixThread = CreateThread(nullptr, 0, RunMixer, nullptr, 0, nullptr);
  if (gMixThread != nullptr) SetThreadPriority(gMixThread, THREAD_PRIORITY_ABOVE_NORMAL);
  return gMixThread != nullptr;
}

void Queue(MixRequestKind kind, const char* path) {
  if (!EnsureMixer()) return;
  MixRequest request{kind, {}};
  if (path != nullptr) {
    const size_t length = std::strlen(path);
    // A name too long for the system cannot be played.
    if (length >= sizeof(request.Path)) return;
    std::memcpy(request.Path, path, length + 1);
  }
  EnterCriticalSection(&gMixLock);
  // More requests at once than a tick makes are dropped rather than waited for.
  if (gQueued < kQueuedRequests) gQueue[gQueued++] = request;
  LeaveCriticalSection(&gMixLock);
  SetEvent(gMixWake);
}

}  // namespace

void PlayEffectFile(const char* path) {
  if (path == nullptr || path[0] == 0) return;
  Queue(MixRequestKind::Effect, path);
}

void PlayMusicFile(const char* path) {
  if (path == nullptr || path[0] == 0) return;
  Queue(MixRequestKind::Music, path);
}

void StopMusic() {
  if (gMixThread == nullptr) return;
  Queue(MixRequestKind::StopMusic, nullptr);
}

// The stream's loudness as a whole follows SetSoundVolume's waveOutSetVolume, which is the program's volume; the
// music's own share is applied in the mix.
void SetMusicVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  InterlockedExchange(&gMusicVolume, volume);
}

}  // namespace tavik
