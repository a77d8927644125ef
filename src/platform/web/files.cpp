// Reading files in the page's in-memory file system (POSIX calls on Emscripten's MEMFS), which holds the preloaded
// assets/ and project.tavikproj and the files dropped on the page; output_file.cpp writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

namespace tavik {

namespace {

constexpr size_t kPathSize = 4096;

// Copies path with every '\' turned into '/'; false when it is empty or does not fit.
bool ToPosixPath(const char* path, char (&out)[kPathSize]) {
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
  char posixPath[kPathSize];
  if (!ToPosixPath(path, posixPath)) return 0;
  int fd = open(posixPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info;
  // Only regular files are level, pack and settings files; a folder is not.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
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

}  // namespace tavik
