// The web backend's sound: the scene's one WAV at a time, effects beside it and the music, through Web Audio
// (backend.js), read from the in-memory file system.
#include <emscripten.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/web/web_backend.h"

namespace tavik {

namespace {

constexpr size_t kPathSize = 4096;
// Larger files are not scene sounds a page should decode; they stay silent.
constexpr int64_t kMaxSoundBytes = 64ll * 1024 * 1024;

// Whether the page is still bringing the sounds: it hands them over after the first frame, so that the picture does
// not wait for them. A sound asked for meanwhile is passed on, and the page's side plays it once it is there.
bool SoundsArriving() {
  return EM_ASM_INT({ return Module.tavikLateFiles ? 1 : 0; }) != 0;
}

// The path in the page's file system, or false for a name that does not fit or is no regular file of a sound's size.
bool PagePath(const char* path, char (&posixPath)[kPathSize]) {
  if (path == nullptr) return false;
  const size_t length = std::strlen(path);
  if (length == 0 || length >= kPathSize) return false;
  for (size_t i = 0; i < length; ++i) posixPath[i] = path[i] == '\\' ? '/' : path[i];
  posixPath[length] = 0;
  PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return SoundsArriving();
  const int64_t size = FileSizeOf(file);
  CloseFile(file);
  return size > 0 && size <= kMaxSoundBytes;
}

}  // namespace

namespace web {

void SilenceSound() {
  EM_ASM({
    if (Module.tavikSound) Module.tavikSound.close();
  });
}

}  // namespace web

void PlaySoundFile(const char* path, bool loop) {
  // A new sound replaces the old one even when the new one turns out to be unplayable.
  StopSound();
  if (path == nullptr) return;
  size_t length = std::strlen(path);
  if (length == 0 || length >= kPathSize) return;
  char posixPath[kPathSize];
  for (size_t i = 0; i < length; ++i) posixPath[i] = path[i] == '\\' ? '/' : path[i];
  posixPath[length] = 0;
  // The file layer turns away anything but a regular file; Web Audio decodes the bytes and stays silent on
  // anything it cannot read.
  PlatformHandle file = OpenFileForReading(path);
  if (file == 0 && !SoundsArriving()) return;
  if (file != 0) {
    int64_t size = FileSizeOf(file);
    CloseFile(file);
    if (size <= 0 || size > kMaxSoundBytes) return;
  }
  EM_ASM(
      {
        if (Module.tavikSound) Module.tavikSound.play(UTF8ToString($0), $1 != 0);
      },
      posixPath, loop ? 1 : 0);
}

void SetSoundVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  EM_ASM(
      {
        if (Module.tavikSound) Module.tavikSound.setVolume($0 / 100);
      },
      volume);
}

void StopSound() {
  EM_ASM({
    if (Module.tavikSound) Module.tavikSound.stop();
  });
}

}  // namespace tavik

namespace tavik {

void PlayEffectFile(const char* path) {
  char posixPath[kPathSize];
  if (!PagePath(path, posixPath)) return;
  EM_ASM(
      {
        if (Module.tavikSound) Module.tavikSound.playEffect(UTF8ToString($0));
      },
      posixPath);
}

void PlayMusicFile(const char* path) {
  StopMusic();
  char posixPath[kPathSize];
  if (!PagePath(path, posixPath)) return;
  EM_ASM(
      {
        if (Module.tavikSound) Module.tavikSound.playMusic(UTF8ToString($0));
      },
      posixPath);
}

void StopMusic() {
  EM_ASM({
    if (Module.tavikSound) Module.tavikSound.stopMusic();
  });
}

void SetMusicVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  EM_ASM(
      {
        if (Module.tavikSound) Module.tavikSound.setMusicVolume($0 / 100);
      },
      volume);
}

}  // namespace tavik
