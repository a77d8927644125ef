// Files in the page's in-memory file system (POSIX calls on Emscripten's MEMFS), which holds the preloaded
// assets/ and project.tavikproj and the files dropped on the page. A file the engine writes (the F12 screenshot) is
// handed to the browser as a download when it is closed: the in-memory copy would be lost with the page.
#include <emscripten.h>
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

// The files open for writing, to be downloaded when closed. The engine writes one file at a time.
struct WrittenFile {
  PlatformHandle Handle = 0;
  char Path[kPathSize] = {};
};
WrittenFile gWritten[2];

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

PlatformHandle CreateFileForWriting(const char* path) {
  char posixPath[kPathSize];
  if (!ToPosixPath(path, posixPath)) return 0;
  WrittenFile* slot = nullptr;
  for (WrittenFile& written : gWritten) {
    if (written.Handle == 0) slot = &written;
  }
  if (slot == nullptr) return 0;
  PlatformHandle file = FromDescriptor(open(posixPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file == 0) return 0;
  slot->Handle = file;
  std::memcpy(slot->Path, posixPath, sizeof(posixPath));
  return file;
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

uint32_t WriteFileBytes(PlatformHandle file, const void* buffer, uint32_t size) {
  if (file == 0) return 0;
  uint32_t total = 0;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (total < size) {
    ssize_t put = write(ToDescriptor(file), bytes + total, size - total);
    if (put <= 0) break;
    total += static_cast<uint32_t>(put);
  }
  return total;
}

int64_t FileSizeOf(PlatformHandle file) {
  struct stat info;
  if (file == 0 || fstat(ToDescriptor(file), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

void CloseFile(PlatformHandle file) {
  if (file == 0) return;
  close(ToDescriptor(file));
  for (WrittenFile& written : gWritten) {
    if (written.Handle != file) continue;
    written.Handle = 0;
    // The page's module offers it as a download under its own name; programs without one (the replay driver)
    // keep it in memory only.
    EM_ASM(
        {
          if (Module.tavikDownload) Module.tavikDownload(UTF8ToString($0));
        },
        written.Path);
  }
}

}  // namespace tavik
