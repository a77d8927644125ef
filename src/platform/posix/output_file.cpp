// POSIX whole-file writing: a temporary file beside the output, renamed over it once complete.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace tavik {

namespace {

// How long a pipe or device may take no byte before the write is given up.
constexpr int kStallMilliseconds = 10000;

PlatformHandle FromDescriptor(int fd) { return fd < 0 ? 0 : static_cast<PlatformHandle>(fd) + 1; }
int ToDescriptor(PlatformHandle file) { return static_cast<int>(file) - 1; }

// Copies path with every '\' turned into '/'; false when it is empty or does not fit.
bool ToSlashPath(const char* path, char (&out)[kOutputPathBytes]) {
  if (path == nullptr) return false;
  size_t length = std::strlen(path);
  if (length == 0 || length >= sizeof(out)) return false;
  for (size_t i = 0; i <= length; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return true;
}

bool Fail(OutputFile& out, const char* what, int error) {
  if (error != 0) {
    std::snprintf(out.Reason, sizeof(out.Reason), "%s: %s", what, std::strerror(error));
  } else {
    std::snprintf(out.Reason, sizeof(out.Reason), "%s", what);
  }
  out.Failed = true;
  return false;
}

// Names the kernel makes up (devices, /proc/self/fd/1 behind /dev/stdout) are written straight: a temporary file
// renamed there would replace the system's own name.
bool IsSystemName(const char* path) {
  return std::strncmp(path, "/dev/", 5) == 0 || std::strncmp(path, "/proc/", 6) == 0;
}

// The folder part of path, with its slash ("" for a bare name), and the name after it.
size_t NameStart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? 0 : static_cast<size_t>(slash - path) + 1;
}

// A name nobody else has: the process, a counter and the clock, with O_EXCL deciding.
int CreateScratch(OutputFile& out) {
  static uint32_t counter = 0;
  const size_t start = NameStart(out.Path);
  // The temporary name keeps a readable part of the output's name but never grows past the name limit.
  const int nameBytes = static_cast<int>(std::strlen(out.Path + start) < 200 ? std::strlen(out.Path + start) : 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long stamp = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(++counter) << 20);
    int length =
        std::snprintf(out.ScratchPath, sizeof(out.ScratchPath), "%.*s.%.*s.%ld-%lx.tmp", static_cast<int>(start),
                      out.Path, nameBytes, out.Path + start, static_cast<long>(getpid()), stamp);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(out.ScratchPath)) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = open(out.ScratchPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A device or pipe the user named: opened without waiting, so that a pipe nobody reads is turned away at once.
bool BeginStraight(OutputFile& out, bool truncate) {
  int fd = open(out.Path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
  if (fd < 0) {
    return Fail(out, errno == ENXIO ? "is a named pipe that nobody reads" : "cannot be opened",
                errno == ENXIO ? 0 : errno);
  }
  out.File = FromDescriptor(fd);
  out.Straight = true;
  return true;
}

// The descriptor a name such as /dev/stdout, /dev/fd/N or /proc/self/fd/N stands for, or -1 for any other name.
int DescriptorNamed(const char* path) {
  if (std::strcmp(path, "/dev/stdout") == 0) return 1;
  if (std::strcmp(path, "/dev/stderr") == 0) return 2;
  const char* digits = nullptr;
  if (std::strncmp(path, "/dev/fd/", 8) == 0) digits = path + 8;
  if (std::strncmp(path, "/proc/self/fd/", 14) == 0) digits = path + 14;
  if (digits == nullptr || *digits == 0 || std::strlen(digits) > 6) return -1;
  int number = 0;
  for (const char* p = digits; *p != 0; ++p) {
    if (*p < '0' || *p > '9') return -1;
    number = number * 10 + (*p - '0');
  }
  return number;
}

// A regular file behind /dev/stdout and its kind is one the shell has already opened for us: it is written through
// that descriptor as the shell gave it, so that >> appends, and otherwise the output runs from where the file
// stands to its new end, leaving nothing of an older, longer one. Opening the name again would start a fresh
// descriptor that truncates the whole file, also after >>.
bool BeginOnOpenFile(OutputFile& out, const struct stat& target) {
  const int given = DescriptorNamed(out.Path);
  struct stat opened;
  if (given < 0 || fstat(given, &opened) != 0 || opened.st_dev != target.st_dev || opened.st_ino != target.st_ino) {
    return BeginStraight(out, true);
  }
  const int fd = fcntl(given, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return Fail(out, "cannot be opened", errno);
  const int status = fcntl(fd, F_GETFL);
  if (status >= 0 && (status & O_APPEND) == 0) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(fd, at) != 0) {
      const int error = errno;
      close(fd);
      return Fail(out, "cannot be written", error);
    }
  }
  out.File = FromDescriptor(fd);
  out.Straight = true;
  return true;
}

// Writes to a device or pipe: waits for room, but not longer than kStallMilliseconds without progress. A reader
// that went away is a failed write, not a signal that ends the program.
bool WriteStraight(OutputFile& out, const uint8_t* bytes, uint32_t size) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  uint32_t total = 0;
  int error = 0;
  while (total < size) {
    ssize_t put = write(ToDescriptor(out.File), bytes + total, size - total);
    if (put > 0) {
      total += static_cast<uint32_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      struct pollfd room = {ToDescriptor(out.File), POLLOUT, 0};
      int ready = poll(&room, 1, kStallMilliseconds);
      if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
      error = ready == 0 ? ETIMEDOUT : errno;
      break;
    }
    error = put < 0 ? errno : EIO;
    break;
  }
  if (error == EPIPE && !alreadyPending) {
    const struct timespec none = {0, 0};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (error == ETIMEDOUT) return Fail(out, "nothing was read from it for 10 seconds", 0);
  return error == 0 || Fail(out, "cannot be written", error);
}

}  // namespace

bool BeginOutputFile(OutputFile& out, const char* path, uint32_t flags) {
  out = OutputFile{};
  out.Flags = flags;
  if (!ToSlashPath(path, out.Path)) return Fail(out, "is no file name the system takes", 0);
  if (out.Path[std::strlen(out.Path) - 1] == '/') return Fail(out, "is a folder", 0);
  const bool streams = (flags & kOutputStreams) != 0;

  struct stat named;
  const bool exists = lstat(out.Path, &named) == 0;
  if (!exists && errno != ENOENT) return Fail(out, "cannot be reached", errno);
  if (IsSystemName(out.Path)) {
    struct stat target;
    if (!exists || stat(out.Path, &target) != 0)
      return Fail(out, "is not there, and nothing is made under /dev or /proc", 0);
    if (!streams) return Fail(out, "is a system name, not a file of the game's", 0);
    if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode)) return BeginStraight(out, false);
    // /dev/stdout and its kind lead to whatever the shell opened, often a file it made for this output.
    if (S_ISREG(target.st_mode)) return BeginOnOpenFile(out, target);
    return Fail(out, "is not a file, character device or named pipe", 0);
  }
  if (exists && S_ISDIR(named.st_mode)) return Fail(out, "is a folder", 0);
  if (exists && (S_ISCHR(named.st_mode) || S_ISFIFO(named.st_mode))) {
    // The game never writes into them: a pipe would hold it up until someone reads.
    if (!streams) {
      return Fail(out, S_ISFIFO(named.st_mode) ? "is a named pipe, not a file" : "is a device, not a file", 0);
    }
    return BeginStraight(out, false);
  }
  if (exists && !S_ISREG(named.st_mode) && !S_ISLNK(named.st_mode)) {
    return Fail(out, S_ISBLK(named.st_mode) ? "is a block device, not a file" : "is a socket, not a file", 0);
  }

  int fd = CreateScratch(out);
  if (fd < 0) {
    out.ScratchPath[0] = 0;
    return Fail(out, "cannot be made in its folder", errno);
  }
  // A file that is replaced keeps its permissions; a new one gets what the user's mask allows.
  if (exists && S_ISREG(named.st_mode)) fchmod(fd, named.st_mode & 07777);
  out.File = FromDescriptor(fd);
  return true;
}

bool WriteOutputBytes(OutputFile& out, const void* bytes, uint32_t size) {
  if (out.File == 0 || out.Failed) return false;
  const auto* data = static_cast<const uint8_t*>(bytes);
  if (out.Straight) return WriteStraight(out, data, size);
  uint32_t total = 0;
  while (total < size) {
    ssize_t put = write(ToDescriptor(out.File), data + total, size - total);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Fail(out, "cannot be written", put < 0 ? errno : EIO);
    total += static_cast<uint32_t>(put);
  }
  return true;
}

bool FinishOutputFile(OutputFile& out) {
  if (out.File == 0) {
    if (out.Reason[0] == 0) Fail(out, "was never opened", 0);
    return false;
  }
  const int fd = ToDescriptor(out.File);
  out.File = 0;
  if (out.Straight) {
    if (close(fd) != 0 && !out.Failed) Fail(out, "cannot be written", errno);
    return !out.Failed;
  }
  // Some file systems report a full disk only when the data reaches it: at the flush or the close.
  if (!out.Failed && (out.Flags & kOutputDurable) != 0 && fsync(fd) != 0) Fail(out, "cannot be written", errno);
  if (close(fd) != 0 && !out.Failed) Fail(out, "cannot be written", errno);
  if (!out.Failed && rename(out.ScratchPath, out.Path) != 0) Fail(out, "cannot be replaced", errno);
  if (out.Failed) {
    unlink(out.ScratchPath);
    return false;
  }
  out.ScratchPath[0] = 0;
  return true;
}

void AbandonOutputFile(OutputFile& out) {
  if (out.File != 0) close(ToDescriptor(out.File));
  out.File = 0;
  if (!out.Straight && out.ScratchPath[0] != 0) unlink(out.ScratchPath);
  out.ScratchPath[0] = 0;
}

bool NamesSameFile(const char* first, const char* second) {
  char a[kOutputPathBytes], b[kOutputPathBytes];
  if (!ToSlashPath(first, a) || !ToSlashPath(second, b)) return false;
  struct stat one, other;
  if (stat(a, &one) != 0 || stat(b, &other) != 0) return false;
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace tavik
