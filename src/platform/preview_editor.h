// The editor's side of the preview link, for editors and tools (never the engine): making a named block,
// starting the engine as a child and watching it end.
#pragma once

#include <cstdint>
#include <string>

namespace tavik {

// A named block of shared memory made by this process.
struct EditorBlock {
  char Name[64];  // the name to give the engine after "--preview:"
  uintptr_t Handle;
  void* View;
  uint32_t Size;
};

// Makes a new block of size zero bytes under a fresh name, readable and writable by this user only, and maps all
// of it; never attaches to a block that already exists. false when none could be made.
bool CreateEditorBlock(EditorBlock& block, uint32_t size);
// Unmaps the block and removes its name; the engine's own view stays valid until it lets go.
void DestroyEditorBlock(EditorBlock& block);
// From now until the process ends, a termination signal (SIGTERM, SIGHUP, SIGINT) first removes the block's name
// and kills the child whose id *child holds (0: none), then ends the process as the signal would, so that a
// killed editor leaves no block behind. One block at a time; null forgets it. A block not made yet is guarded from
// the moment CreateEditorBlock makes it, with no moment between in which a signal would leave it. Windows removes a
// mapping with its last handle, so there this does nothing.
void RemoveBlockOnTermination(const EditorBlock* block, const int32_t* child);
// Removes the blocks that editors which have ended (killed, crashed) left behind under this user's names; the
// blocks of running editors are kept. Windows removes a mapping with its last handle, so there this does nothing.
void RemoveStaleEditorBlocks();
// This process's id, as the engine watches it.
uint32_t EditorProcessId();
// Starts program with the one argument in the current folder; the child's id, or 0 when it could not start. The
// argument reaches the child whole: on Windows, where the child parses one string, it is quoted when it holds a
// space or tab.
int32_t StartChildProcess(const char* program, const char* argument);
// Whether the child has ended, waiting for it when wait is set; once it has, its exit code is stored (minus the
// signal's number when a signal ended it, -1 when nothing can be told) and the child is gone.
bool ChildHasEnded(int32_t child, bool wait, int32_t& exitCode);
// Ends the child at once and waits for it.
void KillChild(int32_t child);

// The editor's test-play: the game in a folder of its own, its complaints in a file. These three are the Linux
// build's only: Windows has no editor, and its backend does not have them.
// A new folder, this user's only, under a fresh name that begins with prefix in the system's temporary folder; its
// path, or empty when none could be made.
std::string MakeTemporaryFolder(const char* prefix);
// Starts program with the one argument in folder, its standard error going to errorFile (made, or emptied, for
// this user only); the child's id, or 0 when it could not start (a missing folder included).
int32_t StartChildProcessIn(const char* program, const char* argument, const char* folder, const char* errorFile);
// Asks the child to end, which it may do in its own way (the game as if its window were closed), and waits for it.
void StopChild(int32_t child);
// A steady clock in nanoseconds, and a sleep of about this many microseconds.
uint64_t SteadyNanoseconds();
void SleepMicroseconds(uint32_t microseconds);

}  // namespace tavik
