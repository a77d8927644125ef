// POSIX files: the engine's backslash paths become slash paths before opening.
#include "platform/posix/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

namespace tavik {

namespace {

// Copies path with every '\' turned into '/'; false when it does not fit.
bool ToPosixPath(const char* path, char (&out)[4096]) {
  if (path == nullptr) return false;
  size_t length = std::strlen(path);
  if (length == 0 || length >= sizeof(out)) return false;
  for (size_t i = 0; i < length; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  out[length] = 0;
  return true;
}

// Handles are descriptors plus one, so that 0 stays "none".
PlatformHandle FromDescriptor(int fd) { return fd < 0 ? 0 : static_cast<PlatformHandle>(fd) + 1; }
int ToDescriptor(PlatformHandle file) { return static_cast<int>(file) - 1; }

}  // namespace

PlatformHandle OpenFileForReading(const char* path) {
  char posixPath[4096];
  if (!ToPosixPath(path, posixPath)) return 0;
  // Opened without blocking, so that a named pipe cannot hold the engine up before it is turned away.
  int fd = open(posixPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat info;
  // Only regular files are level, pack and settings files; a directory, pipe or device is not.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return 0;
  }
  return FromDescriptor(fd);
}

uint32_t ReadFileBytes(PlatformHandle file, void* buffer, uint32_t size) {
  if (file == 0) return 0;
  uint32_t total = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (total < size) {
    ssize_t got = read(ToDescriptor(file), bytes + total, size - total);
    if (got <= 0) break;
    total += static_cast<uint32_t>(got);
  }
  return total;
}

int64_t FileSizeOf(PlatformHandle file) {
  struct stat info;
  if (file == 0 || fstat(ToDescriptor(file), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

void CloseFile(PlatformHandle file) {
  if (file != 0) close(ToDescriptor(file));
}

bool SomethingIsAt(const char* path) {
  char posixPath[4096];
  struct stat info;
  return ToPosixPath(path, posixPath) && stat(posixPath, &info) == 0;
}

}  // namespace tavik
