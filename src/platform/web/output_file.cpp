// Whole-file writing in the page's in-memory file system: a temporary file beside the output, renamed over it once
// complete. A game file put in place (the F12 screenshot) is handed to the browser as a download: the in-memory
// copy would be lost with the page. There are no devices, pipes or other processes here.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace tavik {

namespace {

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

// One page, one thread: a counter makes the temporary names unique; O_EXCL makes sure.
int CreateScratch(OutputFile& out) {
  static uint32_t counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    int length = std::snprintf(out.ScratchPath, sizeof(out.ScratchPath), "%s.%u.tmp", out.Path, ++counter);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(out.ScratchPath)) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = open(out.ScratchPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool BeginOutputFile(OutputFile& out, const char* path, uint32_t flags) {
  out = OutputFile{};
  out.Flags = flags;
  if (!ToSlashPath(path, out.Path)) return Fail(out, "is no file name the system takes", 0);
  if (out.Path[std::strlen(out.Path) - 1] == '/') return Fail(out, "is a folder", 0);
  struct stat named;
  const bool exists = lstat(out.Path, &named) == 0;
  if (!exists && errno != ENOENT) return Fail(out, "cannot be reached", errno);
  if (exists && S_ISDIR(named.st_mode)) return Fail(out, "is a folder", 0);
  if (exists && !S_ISREG(named.st_mode) && !S_ISLNK(named.st_mode)) return Fail(out, "is not a file", 0);
  int fd = CreateScratch(out);
  if (fd < 0) {
    out.ScratchPath[0] = 0;
    return Fail(out, "cannot be made in its folder", errno);
  }
  out.File = FromDescriptor(fd);
  return true;
}

bool WriteOutputBytes(OutputFile& out, const void* bytes, uint32_t size) {
  if (out.File == 0 || out.Failed) return false;
  const auto* data = static_cast<const uint8_t*>(bytes);
  uint32_t total = 0;
  while (total < size) {
    ssize_t put = write(ToDescriptor(out.File), data + total, size - total);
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
  if (close(fd) != 0 && !out.Failed) Fail(out, "cannot be written", errno);
  if (!out.Failed && rename(out.ScratchPath, out.Path) != 0) Fail(out, "cannot be replaced", errno);
  if (out.Failed) {
    unlink(out.ScratchPath);
    return false;
  }
  out.ScratchPath[0] = 0;
  // The page's module offers the file as a download under its own name; programs without one (the replay driver)
  // keep it in memory only.
  EM_ASM(
      {
        if (Module.tavikDownload) Module.tavikDownload(UTF8ToString($0));
      },
      out.Path);
  return true;
}

void AbandonOutputFile(OutputFile& out) {
  if (out.File != 0) close(ToDescriptor(out.File));
  out.File = 0;
  if (out.ScratchPath[0] != 0) unlink(out.ScratchPath);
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
