// The scriptable test backend: tests set keys, focus and clocks, and read back presented frames and sound calls.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tavik::test {

inline constexpr PlatformHandle kTestWindow = 0x5157;
inline constexpr PlatformHandle kTestContext = 0xDC;
inline constexpr PlatformHandle kOtherWindow = 0x0BAD;

struct SoundCall {
  char Path[260];
  bool Loop;
  bool Stop;  // true for StopSound
};

struct TestPlatform {
  bool Keys[256];
  PlatformHandle Foreground;  // what ForegroundWindow reports
  uint64_t Counter;
  uint64_t Frequency;
  uint32_t Milliseconds;
  // Each sleep advances the counter and the millisecond clock by this many counts and milliseconds.
  uint64_t CounterPerSleep;
  uint32_t MillisecondsPerSleep;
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

  SoundCall Sounds[32];
  int32_t SoundCount;

  int32_t ExitCode;  // -1 until ExitProcessWith is called
  // Called by ExitProcessWith before the process ends, so that a death test can report what the run left behind.
  void (*BeforeExit)(int32_t code);
};

// The one test platform; Reset() puts it back to: no keys, the test window in front, frequency 1e9, counter 0.
TestPlatform& Platform();
void ResetPlatform();
void PressKey(int32_t virtualKey, bool down = true);

}  // namespace tavik::test
