// What the tools' backends on every system share: no window, no keys and no sound.
#include "platform/platform.h"

namespace tavik {

PlatformHandle CreateGameWindow(const char*, const char*, int32_t, int32_t, int32_t, int32_t) { return 0; }
PlatformHandle AcquireDrawingContext(PlatformHandle) { return 0; }
void ReleaseDrawingContext(PlatformHandle, PlatformHandle) {}
bool TakeWindowMessage(WindowMessage& message) {
  message = WindowMessage::None;
  return false;
}
void PostQuit() {}
// No window, so no input can cut the wait short.
void WaitForWindowInput(uint32_t milliseconds) { SleepMilliseconds(milliseconds); }
PlatformHandle ForegroundWindow() { return 0; }
bool KeyIsDown(int32_t) { return false; }
void PresentPicture(PlatformHandle, const uint32_t*) {}
bool PictureNeedsRepaint(PlatformHandle) { return true; }
void ToggleFullScreen(PlatformHandle) {}
bool HoldMouse(PlatformHandle, bool) { return false; }
int32_t TakeMouseMotion() { return 0; }

void PlaySoundFile(const char*, bool) {}
void StopSound() {}
void SetSoundVolume(int32_t) {}
void PlayEffectFile(const char*) {}
void PlayMusicFile(const char*) {}
void StopMusic() {}
void SetMusicVolume(int32_t) {}

}  // namespace tavik
