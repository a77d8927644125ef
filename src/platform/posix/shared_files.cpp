// Lock files and processes on POSIX: flock on a file made with O_EXCL | O_NOFOLLOW, kill with signal 0.
#include "platform/shared_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace tavik {

namespace {

// The descriptor is kept one up, so that 0 stays "none".
int DescriptorOf(const HeldLockFile& lock) { return static_cast<int>(lock.Handle) - 1; }

}  // namespace

bool TakeLockFile(HeldLockFile& lock, const char* making, const char* path) {
  lock = HeldLockFile{};
  if (making == nullptr || path == nullptr) return false;
  const int fd = open(making, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(making, path) != 0) {
    unlink(making);
    close(fd);
    return false;
  }
  lock.Handle = static_cast<PlatformHandle>(fd) + 1;
  return true;
}

bool RewriteLockFile(const HeldLockFile& lock, const void* bytes, uint32_t size) {
  const int fd = DescriptorOf(lock);
  if (fd < 0 || ftruncate(fd, 0) != 0) return false;
  const char* at = static_cast<const char*>(bytes);
  for (uint32_t done = 0; done < size;) {
    const ssize_t wrote = pwrite(fd, at + done, size - done, static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<uint32_t>(wrote);
  }
  return true;
}

void ReleaseLockFile(HeldLockFile& lock, const char* path) {
  const int fd = DescriptorOf(lock);
  if (fd < 0) return;
  // The name goes first: nobody finds it again without its lock.
  if (path != nullptr) unlink(path);
  close(fd);
  lock = HeldLockFile{};
}

bool LockFileIsHeld(const char* path) {
  if (path == nullptr) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A shared lock is refused while anyone holds the exclusive one; one that is granted goes with the close.
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

bool ProcessIsRunning(uint32_t processId) {
  // kill takes 0 and negative ids for process groups; no process has such an id.
  if (processId == 0 || processId > static_cast<uint32_t>(INT_MAX)) return false;
  // EPERM is a process of another user's: it runs.
  return kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
}

}  // namespace tavik
