// The engine's only window on the operating system: files, command line, clocks, window, keys, sound, shared
// memory and process watch, exit.
#pragma once

#include <cstdint>

namespace tavik {

// Opaque handles; 0 means none.
using PlatformHandle = uintptr_t;

// Virtual-key codes the engine polls. They are the engine's key names; each backend maps them to its own keys.
inline constexpr int32_t kKeyMouseLeft = 0x01;
inline constexpr int32_t kKeyTab = 0x09;
inline constexpr int32_t kKeyReturn = 0x0D;
inline constexpr int32_t kKeyShift = 0x10;
inline constexpr int32_t kKeyCtrl = 0x11;
inline constexpr int32_t kKeyAlt = 0x12;
inline constexpr int32_t kKeyEscape = 0x1B;
inline constexpr int32_t kKeySpace = 0x20;
inline constexpr int32_t kKeyLeft = 0x25;
inline constexpr int32_t kKeyUp = 0x26;
inline constexpr int32_t kKeyRight = 0x27;
inline constexpr int32_t kKeyDown = 0x28;
inline constexpr int32_t kKeyDigit1 = 0x31;  // top-row digits 1..5 are 0x31..0x35
inline constexpr int32_t kKeyA = 0x41;       // letters are their capital ASCII codes
inline constexpr int32_t kKeyPadPlus = 0x6B;
inline constexpr int32_t kKeyPadMinus = 0x6D;
inline constexpr int32_t kKeyF1 = 0x70;
inline constexpr int32_t kKeyF11 = 0x7A;
inline constexpr int32_t kKeyF12 = 0x7B;
inline constexpr int32_t kKeyPlus = 0xBB;   // the = and + key of the main block
inline constexpr int32_t kKeyMinus = 0xBD;  // the - and _ key of the main block

// Files. Paths use '\' as the engine writes them; a backend converts them to its own separator.
// A file is opened for reading shared with other readers, existing files only.
PlatformHandle OpenFileForReading(const char* path);
// Reads up to size bytes; returns the count read, 0 at the end or on failure.
uint32_t ReadFileBytes(PlatformHandle file, void* buffer, uint32_t size);
// The file's size in bytes, or -1 when it cannot be told.
int64_t FileSizeOf(PlatformHandle file);
void CloseFile(PlatformHandle file);

// Writing a whole file: the one writer of the game and the tools. The bytes go into a fresh temporary file of a
// unique name in the output's folder, which replaces the output only once every write and the close have
// succeeded: the output is then the old file or the whole new one, never a part, and a failure leaves nothing
// behind. Only a regular file or a missing name is replaced; a symbolic link named as the output is itself
// replaced, never the file it points to. A directory, socket or block device is refused, and so is a character
// device or named pipe unless kOutputStreams allows writing straight to it (a pipe without a reader is refused at
// once, and one that takes nothing for 10 seconds fails). Names under /dev and /proc are never created or
// replaced: they are written straight or refused.
inline constexpr uint32_t kOutputStreams = 1;  // write straight to a character device or named pipe named as output
inline constexpr uint32_t kOutputDurable = 2;  // flush the file to the disk before it replaces the output
inline constexpr int32_t kOutputPathBytes = 4096;
struct OutputFile {
  PlatformHandle File = 0;  // the temporary file, or the device or pipe written straight
  uint32_t Flags = 0;
  bool Straight = false;             // a device or pipe: no temporary file, no rename
  bool Failed = false;               // a write failed: finishing removes the temporary file and reports the failure
  char Path[kOutputPathBytes] = {};  // the output, in the backend's form
  char ScratchPath[kOutputPathBytes] = {};  // the temporary file, readable by name until finished; empty when straight
  char Reason[192] = {};                    // why the output was refused or could not be written, in plain words
};
// Opens the output for writing; false (with Reason) when it is refused or no temporary file can be made.
bool BeginOutputFile(OutputFile& out, const char* path, uint32_t flags);
// Writes all size bytes or fails; after one failure every later write fails too.
bool WriteOutputBytes(OutputFile& out, const void* bytes, uint32_t size);
// Closes the file and, when everything was written, puts it in place of the output; false (with Reason) when the
// output is left as it was (for a straight output: when a write failed).
bool FinishOutputFile(OutputFile& out);
// Closes and removes the temporary file; the output is left as it was.
void AbandonOutputFile(OutputFile& out);
// Whether two names reach the same file (device and file number; links followed, so a hard link or a symbolic
// link to a file is that file). False when either cannot be reached.
bool NamesSameFile(const char* first, const char* second);

// The whole command line as one string, the program name first.
const char* CommandLineText();

// Clocks: a steadily increasing counter with its constant rate, a wrapping millisecond clock, sleeping.
uint64_t ReadPerformanceCounter();
uint64_t PerformanceCounterFrequency();
uint32_t MillisecondClock();
void SleepMilliseconds(uint32_t milliseconds);
// Sleeps up to this long, and less once input for the game's window has arrived (a key, the mouse, a window event;
// seen within a few milliseconds); for a main loop that has nothing new to show before its next tick.
void WaitForWindowInput(uint32_t milliseconds);
// A fine scheduler resolution between the two calls.
void BeginFineTimer();
void EndFineTimer();

// The window. Messages are drained without waiting.
enum class WindowMessage : int32_t { None = 0, Quit, Destroy, Other };
PlatformHandle CreateGameWindow(const char* className, const char* title, int32_t x, int32_t y, int32_t clientWidth,
                                int32_t clientHeight);
PlatformHandle AcquireDrawingContext(PlatformHandle window);
void ReleaseDrawingContext(PlatformHandle window, PlatformHandle context);
// Takes the next pending message; false when none is pending.
bool TakeWindowMessage(WindowMessage& message);
// Queues a quit message that a later drain sees.
void PostQuit();
PlatformHandle ForegroundWindow();
// Whether the key with this virtual-key code is down at this moment. The left mouse button (kKeyMouseLeft) is also
// down once for a click that went down and up again since it was last asked, so that no click shorter than the
// time between two samples is lost; the engine asks for it once per sample. The gamepad's buttons, triggers and
// stick directions answer too, by the codes of core/pad_keys.h (any connected pad; pads come and go while the game
// runs).
bool KeyIsDown(int32_t virtualKey);
// Copies the 320 by 240 picture into the window, scaled to fit it at 4:3 with black bars (FitPicture in
// platform/picture_fit.h): 4 by 4 blocks in the window's first size of 1280 by 960.
void PresentPicture(PlatformHandle context, const uint32_t* pixels);
// Whether the window has lost what the last PresentPicture put there (resized, uncovered, switched to or from full
// screen), so that the same picture must be sent again. True before the first picture.
bool PictureNeedsRepaint(PlatformHandle context);
// Switches the window between its own size and the desktop's full screen, the picture fitted the same way.
void ToggleFullScreen(PlatformHandle window);
// Holds the mouse for turning (hidden, kept inside the window, reported as motion) or lets it go. False when the
// window cannot hold it; then nothing changed.
bool HoldMouse(PlatformHandle window, bool hold);
// Horizontal motion of the held mouse in pixels since the last call, right positive; 0 while not held.
int32_t TakeMouseMotion();

// Sound: one sound at a time; a new one replaces the old; silent when the file or device is missing.
void PlaySoundFile(const char* path, bool loop);
void StopSound();
// The volume of every sound from now on (scene sound, effects and music), the ones playing too: 0 (silent) to 100
// (as recorded).
void SetSoundVolume(int32_t volume);
// Sound effects, beside the scene sound: each call plays the WAV once from its start, mixed with whatever already
// plays (the scene sound, the music, other effects, the same effect again), silent when the file or device is
// missing. A file is read once and kept for the rest of the run. The call never waits for the file or the device.
void PlayEffectFile(const char* path);
// Music: loops the WAV until StopMusic or the next PlayMusicFile, mixed under everything else; silent when missing.
void PlayMusicFile(const char* path);
void StopMusic();
// The music's own volume, 0 to 100, on top of SetSoundVolume's.
void SetMusicVolume(int32_t volume);

// One line for a user at a terminal (standard error where the system has one), the newline added; nothing in the
// game depends on it being seen.
void WriteDiagnosticLine(const char* line);

// Ends the process with this exit code.
[[noreturn]] void ExitProcessWith(int32_t code);

// Shared memory and process watch, for the editor preview link.
// Opens the existing shared-memory block of this name for reading and writing, never creating it, not inherited by
// child processes; 0 when there is no such block or the name is not one the system accepts (the POSIX backend
// refuses an empty name and any name holding '/').
PlatformHandle OpenSharedBlock(const char* name);
// Maps the first size bytes of an opened block for reading and writing; nullptr when the block is shorter than
// size (touching the missing part would fault) or cannot be mapped.
void* MapSharedBlock(PlatformHandle block, uint32_t size);
// Releases a view that MapSharedBlock gave for the same size.
void UnmapSharedBlock(void* view, uint32_t size);
// Closes a block opened by OpenSharedBlock; its views stay valid until unmapped.
void CloseSharedBlock(PlatformHandle block);
// Removes the name of a block opened by OpenSharedBlock whose maker has ended, so that it goes with the last view;
// where a block goes with its last handle anyway (Windows) this does nothing.
void RemoveSharedBlockName(PlatformHandle block);
// Opens a handle on a running process by its id with the right to wait for its end and nothing else, not
// inherited; 0 when no such process can be opened.
PlatformHandle WatchProcess(uint32_t processId);
// Polls a watched process without waiting: true once it has ended, false while it runs.
bool ProcessHasEnded(PlatformHandle process);
// Closes a handle from WatchProcess.
void CloseProcessWatch(PlatformHandle process);
// Stores value into a 32-bit word of shared memory as one atomic exchange, a full memory barrier for both
// processes, and returns the word's previous value. The word must be 4-byte aligned.
uint32_t ExchangeSharedWord(uint32_t* word, uint32_t value);

}  // namespace tavik
