// A page is one process in a file system of its own: no lock files to share and no other process to ask about. A
// file's stamp is the POSIX one (platform/posix/file_stamp.cpp), on Emscripten's in-memory file system.
#include "platform/shared_files.h"

namespace tavik {

bool TakeLockFile(HeldLockFile& lock, const char*, const char*) {
  lock = HeldLockFile{};
  return false;
}
bool RewriteLockFile(const HeldLockFile&, const void*, uint32_t) { return false; }
void ReleaseLockFile(HeldLockFile& lock, const char*) { lock = HeldLockFile{}; }
bool LockFileIsHeld(const char*) { return false; }

uint32_t CurrentProcessId() { return 1; }
bool ProcessIsRunning(uint32_t processId) { return processId == CurrentProcessId(); }

}  // namespace tavik
