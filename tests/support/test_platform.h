// The scriptable test backend: tests set keys, focus and clocks, and read back presented frames and sound calls.
#pragma once

#include <cstdint>

#include "core/pad_keys.h"
#include "platform/platform.h"

namespace tavik::test {

inline constexpr PlatformHandle kTestWindow = 0x5157;
inline constexpr PlatformHandle kTestContext = 0xDC;
inline constexpr PlatformHandle kOtherWindow = 0x0BAD;

struct SoundCall {
  char Path[260];
  bool Loop;
  bool Stop;       // true for StopSound
  int32_t Volume;  // what SetSoundVolume had set when the call came; -1 before any
};

// A call to the effects and music side of the sound.
enum class AudioCallKind : int32_t { Effect, Music, StopMusic };
struct AudioCall {
  AudioCallKind Kind;
  char Path[260];  // empty for StopMusic
};

struct TestPlatform {
  bool Keys[kKeyCodeCount];   // by engine key name: the keyboard's, then the pad's
  PlatformHandle Foreground;  // what ForegroundWindow reports
  uint64_t Counter;
  uint64_t Frequency;
  uint32_t Milliseconds;
  // Each sleep advances the counter and the millisecond clock by this many counts and milliseconds.
  uint64_t CounterPerSleep;
  uint32_t MillisecondsPerSleep;
  // Waits for input (they advance the clocks as a sleep does): how many, and the last one's length.
  int32_t InputWaits;
  uint32_t LastInputWait;
  const char* CommandLine;

  // Window messages waiting to be drained, oldest first.
  WindowMessage Messages[16];
  int32_t MessageCount;
  bool QuitPosted;
  // After this many presented frames a Destroy message is queued (0: never), as if the user closed the window.
  int32_t CloseAfterFrames;

  int32_t WindowsCreated;
  char WindowClass[64];
  char WindowTitle[128];
  int32_t WindowX, WindowY, WindowWidth, WindowHeight;
  int32_t ContextsReleased;
  int32_t FineTimerDepth;

  int32_t FramesPresented;
  uint32_t LastFrame[320 * 240];
  // A window that keeps what it was sent (false: one that asks for every frame again, as the tests long assumed);
  // Exposed makes it ask once more, as an uncovered or resized window does.
  bool KeepsPicture;
  bool Exposed;
  int32_t FullScreenToggles;

  // The mouse: whether the window can hold it, whether it holds it, and motion waiting to be taken.
  bool MouseHoldable;
  bool MouseHeld;
  int32_t MouseMotion;
  int32_t SoundVolume;  // what SetSoundVolume set last; -1 before

  SoundCall Sounds[32];
  int32_t SoundCount;
  AudioCall AudioCalls[64];
  int32_t AudioCallCount;
  int32_t MusicVolume;  // what SetMusicVolume set last; -1 before

  int32_t ExitCode;  // -1 until ExitProcessWith is called
  // Called by ExitProcessWith before the process ends, so that a death test can report what the run left behind.
  void (*BeforeExit)(int32_t code);
};

// The one test platform; Reset() puts it back to: no keys, the test window in front, frequency 1e9, counter 0.
TestPlatform& Platform();
void ResetPlatform();
void PressKey(int32_t virtualKey, bool down = true);

}  // namespace tavik::test

// In-memory files, for programs that link tavik_memory_files in place of the POSIX file layer (the fuzz targets and
// the soak): a path served here opens and reads these bytes, any other path does not open, and files opened for
// writing swallow what is written. '\' and '/' are the same separator. The bytes are not copied: they must outlive
// every read. At most kMemoryFileSlots paths are served at once; serving a path again replaces its bytes.
namespace tavik::test {

inline constexpr int32_t kMemoryFileSlots = 16;
bool ServeMemoryFile(const char* path, const void* bytes, uint32_t size);
void ForgetMemoryFiles();
// How many files were opened for writing since the last ForgetMemoryFiles (screenshots, for instance).
int32_t MemoryFilesWritten();
// How many served files are open for reading now: 0 whenever a loader has returned.
int32_t MemoryFilesOpen();

}  // namespace tavik::test
