// For the tools (never the engine): files that several processes share. A lock file held for the process's life,
// whether a process still runs, and a file's stamp on disk, by which a write of another process shows.
// Only the level editor's model uses these, and only the Linux build (src/platform/posix/) and the web build
// (src/platform/web/: a page is one process, with no lock files) compile it; the Windows build has no editor and no
// implementation of them.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tavik {

// A lock file this process holds. The system lets go of the lock when the process ends, however it ends: a lock
// that somebody holds is a process that still runs, and a process id used again never passes for it.
struct HeldLockFile {
  PlatformHandle Handle = 0;  // 0: none held
};

// Makes a new file at making (readable and writable by this user only; never one that is there already, never
// through a symbolic link), locks it without waiting, and only then gives it the name path: whoever clears the
// locks that nobody holds under path's name never sees this one between its making and its locking. A file at path
// is replaced: path is a name of the caller's own, unique to it. false, with nothing left at making and nothing
// held, when any step fails.
bool TakeLockFile(HeldLockFile& lock, const char* making, const char* path);
// The held file's whole contents become bytes, written in place through the locked file. Replacing the file (as
// the platform's whole-file writer does) would leave the lock on the file replaced and the new one unheld.
bool RewriteLockFile(const HeldLockFile& lock, const void* bytes, uint32_t size);
// Removes the name path (the held file's) and then lets go of the lock.
void ReleaseLockFile(HeldLockFile& lock, const char* path);
// Whether some process holds the lock of the file at path, this one included. A missing file, a symbolic link and a
// file nobody holds are not held.
bool LockFileIsHeld(const char* path);

// This process's id.
uint32_t CurrentProcessId();
// Whether a process with this id runs, another user's included. Ids are given again to new processes, so a
// running process may be a newcomer under an old id; a held lock file tells for sure.
bool ProcessIsRunning(uint32_t processId);

// What a file is on disk, symbolic links followed: any write changes its size or modification time, and a file
// renamed over the name (a save through a temporary file) its identity, the volume and the file number.
struct DiskStamp {
  int64_t Size = 0;
  int64_t ModifiedNs = 0;  // nanoseconds since 1970
  uint64_t Volume = 0;
  uint64_t FileNumber = 0;
};
// false when nothing can be reached at path.
bool ReadDiskStamp(const char* path, DiskStamp& stamp);

}  // namespace tavik
