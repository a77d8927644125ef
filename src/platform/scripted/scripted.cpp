// The scripted backend of headless replays: keys, focus and time come from the replay, never from a device.
#include <cstdlib>

#include "platform/scripted/scripted_platform.h"

namespace tavik {

scripted::State& scripted::Scripted() {
  static State state;
  return state;
}

uint64_t ReadPerformanceCounter() { return scripted::Scripted().Counter; }
uint64_t PerformanceCounterFrequency() { return scripted::Scripted().Frequency; }
uint32_t MillisecondClock() { return scripted::Scripted().Milliseconds; }
void SleepMilliseconds(uint32_t) {}
void WaitForWindowInput(uint32_t) {}
void BeginFineTimer() {}
void EndFineTimer() {}

PlatformHandle CreateGameWindow(const char*, const char*, int32_t, int32_t, int32_t, int32_t) {
  return scripted::kWindow;
}
PlatformHandle AcquireDrawingContext(PlatformHandle) { return 0; }
void ReleaseDrawingContext(PlatformHandle, PlatformHandle) {}
bool TakeWindowMessage(WindowMessage& message) {
  message = WindowMessage::None;
  return false;
}
void PostQuit() {}
PlatformHandle ForegroundWindow() { return scripted::Scripted().Foreground; }
bool KeyIsDown(int32_t virtualKey) {
  return virtualKey >= 0 && virtualKey < kKeyCodeCount && scripted::Scripted().Keys[virtualKey];
}
void PresentPicture(PlatformHandle, const uint32_t*) {}
bool PictureNeedsRepaint(PlatformHandle) { return true; }
void ToggleFullScreen(PlatformHandle) {}
// Replays carry keys only: the mouse is never held, so a click fires as it always did and nothing turns by it.
bool HoldMouse(PlatformHandle, bool) { return false; }
int32_t TakeMouseMotion() { return 0; }

// Replays are silent: scenes go on without their sounds.
void PlaySoundFile(const char*, bool) {}
void StopSound() {}
void SetSoundVolume(int32_t) {}
void PlayEffectFile(const char*) {}
void PlayMusicFile(const char*) {}
void StopMusic() {}
void SetMusicVolume(int32_t) {}

void ExitProcessWith(int32_t code) { std::_Exit(code); }

}  // namespace tavik
