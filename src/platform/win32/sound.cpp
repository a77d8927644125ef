// Win32 sound: PlaySoundA plays one WAV file asynchronously, replacing the previous one, silent when it is missing.
#include <windows.h>

#include "platform/platform.h"

namespace tavik {

void PlaySoundFile(const char* path, bool loop) {
  if (path == nullptr || path[0] == 0) return;
  DWORD flags = SND_FILENAME | SND_ASYNC | SND_NODEFAULT | (loop ? SND_LOOP : 0);
  PlaySoundA(path, nullptr, flags);
}

void StopSound() { PlaySoundA(nullptr, nullptr, 0); }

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
