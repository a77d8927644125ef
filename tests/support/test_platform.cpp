// The scriptable test backend: tests set keys, focus and clocks, and read back presented frames and sound calls.
#include "test_platform.h"

#include <cstdlib>
#include <cstring>

namespace tavik::test {

namespace {

// The one state behind every platform function below: tests script it and read it back through
// Platform(). It carries over from test to test until ResetPlatform is called.
TestPlatform gPlatform;

// Holds 16 waiting messages; further ones are dropped without a sign.
void Queue(WindowMessage message) {
  if (gPlatform.MessageCount < 16) gPlatform.Messages[gPlatform.MessageCount++] = message;
}

// A null text becomes an empty one. strncpy writes no terminator when the text fills the space, so
// the last byte is set by hand; size must be at least 1.
void CopyText(char* out, size_t size, const char* text) {
  std::strncpy(out, text != nullptr ? text : "", size - 1);
  out[size - 1] = 0;
}

}  // namespace

TestPlatform& Platform() { return gPlatform; }

void ResetPlatform() {
  // Zero means all keys up, no messages, clocks at 0 and a mouse that cannot be held. The lines
  // below set only the fields that start otherwise; -1 marks an exit code or volume not set yet,
  // as 0 could be a real one.
  std::memset(&gPlatform, 0, sizeof(gPlatform));
  gPlatform.Foreground = kTestWindow;
  // At this frequency one count is a nanosecond.
  gPlatform.Frequency = 1000000000ull;
  gPlatform.CommandLine = "tavik";
  gPlatform.ExitCode = -1;
  gPlatform.SoundVolume = -1;
  gPlatform.MusicVolume = -1;
}

void PressKey(int32_t virtualKey, bool down) {
  // Codes outside the table are ignored here, and KeyIsDown reports them as up.
  if (virtualKey >= 0 && virtualKey < kKeyCodeCount) gPlatform.Keys[virtualKey] = down;
}

}  // namespace tavik::test

namespace tavik {

const char* CommandLineText() { return test::Platform().CommandLine; }

// Reading a clock does not advance it. Time moves when a test changes the fields or the engine
// sleeps or waits.
uint64_t ReadPerformanceCounter() { return test::Platform().Counter; }
uint64_t PerformanceCounterFrequency() { return test::Platform().Frequency; }
uint32_t MillisecondClock() { return test::Platform().Milliseconds; }
// The requested time is ignored: each call adds the scripted steps. With CounterPerSleep at
// 1000000 and the default frequency, a sleep lasts 1 ms on the counter; the millisecond clock has
// its own step, which a test must keep matched.
void SleepMilliseconds(uint32_t) {
  test::TestPlatform& p = test::Platform();
  p.Counter += p.CounterPerSleep;
  p.Milliseconds += p.MillisecondsPerSleep;
}
// Returns at once, even with no message queued, and passes time just as a sleep does.
void WaitForWindowInput(uint32_t milliseconds) {
  test::TestPlatform& p = test::Platform();
  ++p.InputWaits;
  p.LastInputWait = milliseconds;
  p.Counter += p.CounterPerSleep;
  p.Milliseconds += p.MillisecondsPerSleep;
}
// Matched calls bring the depth back to 0; above that an end is missing, below it there was one
// too many.
void BeginFineTimer() { ++test::Platform().FineTimerDepth; }
void EndFineTimer() { --test::Platform().FineTimerDepth; }

PlatformHandle CreateGameWindow(const char* className, const char* title, int32_t x, int32_t y, int32_t clientWidth,
                                int32_t clientHeight) {
  test::TestPlatform& p = test::Platform();
  ++p.WindowsCreated;
  test::CopyText(p.WindowClass, sizeof(p.WindowClass), className);
  test::CopyText(p.WindowTitle, sizeof(p.WindowTitle), title);
  p.WindowX = x;
  p.WindowY = y;
  p.WindowWidth = clientWidth;
  p.WindowHeight = clientHeight;
  // The same handle that ResetPlatform puts in the foreground, so the window has the focus from
  // the start.
  return test::kTestWindow;
}
PlatformHandle AcquireDrawingContext(PlatformHandle) { return test::kTestContext; }
void ReleaseDrawingContext(PlatformHandle, PlatformHandle) { ++test::Platform().ContextsReleased; }

bool TakeWindowMessage(WindowMessage& message) {
  test::TestPlatform& p = test::Platform();
  // A posted quit overtakes the queued messages, which stay for later calls. It is a flag, so
  // several posts before a take yield one Quit.
  if (p.QuitPosted) {
    p.QuitPosted = false;
    message = WindowMessage::Quit;
    return true;
  }
  if (p.MessageCount == 0) return false;
  message = p.Messages[0];
  std::memmove(p.Messages, p.Messages + 1, sizeof(WindowMessage) * static_cast<size_t>(p.MessageCount - 1));
  --p.MessageCount;
  return true;
}
void PostQuit() { test::Platform().QuitPosted = true; }
PlatformHandle ForegroundWindow() { return test::Platform().Foreground; }
bool KeyIsDown(int32_t virtualKey) {
  return virtualKey >= 0 && virtualKey < kKeyCodeCount && test::Platform().Keys[virtualKey];
}

void PresentPicture(PlatformHandle, const uint32_t* pixels) {
  test::TestPlatform& p = test::Platform();
  // The size comes from LastFrame, so pixels must point to at least that many bytes.
  std::memcpy(p.LastFrame, pixels, sizeof(p.LastFrame));
  ++p.FramesPresented;
  p.Exposed = false;
  // Equality queues Destroy once: with CloseAfterFrames at 3 it follows the third picture, and 0
  // never closes.
  if (p.CloseAfterFrames > 0 && p.FramesPresented == p.CloseAfterFrames) test::Queue(WindowMessage::Destroy);
}
bool PictureNeedsRepaint(PlatformHandle) {
  const test::TestPlatform& p = test::Platform();
  // Without KeepsPicture every frame needs presenting; with it, only the first and the one after
  // an exposure.
  return !p.KeepsPicture || p.Exposed || p.FramesPresented == 0;
}
void ToggleFullScreen(PlatformHandle) {
  test::TestPlatform& p = test::Platform();
  ++p.FullScreenToggles;
  // Stays set until the next PresentPicture, so a switch forces one repaint.
  p.Exposed = true;
}
bool HoldMouse(PlatformHandle, bool hold) {
  test::TestPlatform& p = test::Platform();
  if (!p.MouseHoldable) return false;
  p.MouseHeld = hold;
  // Motion gathered before a hold or release is dropped, so it cannot turn up as a jump
  // afterwards.
  p.MouseMotion = 0;
  return true;
}
int32_t TakeMouseMotion() {
  test::TestPlatform& p = test::Platform();
  const int32_t motion = p.MouseHeld ? p.MouseMotion : 0;
  // Cleared even when the mouse is not held; a held motion of 12 is returned once, then 0.
  p.MouseMotion = 0;
  return motion;
}
void SetSoundVolume(int32_t volume) { test::Platform().SoundVolume = volume; }

void PlaySoundFile(const char* path, bool loop) {
  test::TestPlatform& p = test::Platform();
  // Plays and stops share these 32 entries in call order; later calls are not recorded.
  if (p.SoundCount < 32) {
    test::SoundCall& call = p.Sounds[p.SoundCount++];
    test::CopyText(call.Path, sizeof(call.Path), path);
    call.Loop = loop;
    call.Stop = false;
    // The volume is copied at the time of the call, so a later SetSoundVolume leaves earlier
    // entries as they were.
    call.Volume = p.SoundVolume;
  }
}
void StopSound() {
  test::TestPlatform& p = test::Platform();
  if (p.SoundCount < 32) {
    test::SoundCall& call = p.Sounds[p.SoundCount++];
    call.Path[0] = 0;
    call.Loop = false;
    call.Stop = true;
    call.Volume = p.SoundVolume;
  }
}

namespace {

void RecordAudio(test::AudioCallKind kind, const char* path) {
  test::TestPlatform& p = test::Platform();
  // The first 64 calls are kept in order, effects and music together.
  if (p.AudioCallCount >= 64) return;
  test::AudioCall& call = p.AudioCalls[p.AudioCallCount++];
  call.Kind = kind;
  test::CopyText(call.Path, sizeof(call.Path), path != nullptr ? path : "");
}

}  // namespace

void PlayEffectFile(const char* path) { RecordAudio(test::AudioCallKind::Effect, path); }
void PlayMusicFile(const char* path) { RecordAudio(test::AudioCallKind::Music, path); }
void StopMusic() { RecordAudio(test::AudioCallKind::StopMusic, nullptr); }
// Only the latest value is kept, so its order among the recorded audio calls is not visible.
void SetMusicVolume(int32_t volume) { test::Platform().MusicVolume = volume; }

// Tests never end the process: the exit code is recorded and the call returns to a waiting test by aborting.
void ExitProcessWith(int32_t code) {
  test::Platform().ExitCode = code;
  // The hook is the last chance to report the recorded state: _Exit ends the process without
  // running destructors or atexit handlers.
  if (test::Platform().BeforeExit != nullptr) test::Platform().BeforeExit(code);
  std::_Exit(code);
}

}  // namespace tavik
