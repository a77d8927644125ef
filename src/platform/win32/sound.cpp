// Win32 sound: PlaySoundA plays one WAV file asynchronously, replacing the previous one, silent when it is missing.
//
// Even asynchronous, PlaySoundA first stops the sound before and waits for the thread that played it, which costs
// milliseconds (measured up to 16 ms under wine, whatever the file). So the call is made on a thread of its own:
// the game leaves the latest request in one slot and wakes that thread; a request not yet taken is replaced.
#include <windows.h>

#include "platform/platform.h"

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
