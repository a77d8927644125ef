// The headless backend of the command-line tools: a monotonic clock and no window, keys or sound.
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"

namespace tavik {

uint64_t ReadPerformanceCounter() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}
uint64_t PerformanceCounterFrequency() { return 1000000000ull; }
uint32_t MillisecondClock() { return static_cast<uint32_t>(ReadPerformanceCounter() / 1000000ull); }
void SleepMilliseconds(uint32_t milliseconds) { usleep(milliseconds * 1000u); }
void BeginFineTimer() {}
void EndFineTimer() {}

PlatformHandle CreateGameWindow(const char*, const char*, int32_t, int32_t, int32_t, int32_t) { return 0; }
PlatformHandle AcquireDrawingContext(PlatformHandle) { return 0; }
void ReleaseDrawingContext(PlatformHandle, PlatformHandle) {}
bool TakeWindowMessage(WindowMessage& message) {
  message = WindowMessage::None;
  return false;
}
void PostQuit() {}
PlatformHandle ForegroundWindow() { return 0; }
bool KeyIsDown(int32_t) { return false; }
void PresentPicture(PlatformHandle, const uint32_t*) {}

void PlaySoundFile(const char*, bool) {}
void StopSound() {}

void ExitProcessWith(int32_t code) { std::_Exit(code); }

}  // namespace tavik
