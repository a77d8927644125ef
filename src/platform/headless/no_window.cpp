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
PlatformHandle ForegroundWindow() { return 0; }
bool KeyIsDown(int32_t) { return false; }
void PresentPicture(PlatformHandle, const uint32_t*) {}

void PlaySoundFile(const char*, bool) {}
void StopSound() {}

}  // namespace tavik
