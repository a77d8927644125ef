// Reading, sizing and closing a file opened by OpenFileForReading (files.cpp here, or the web backend's).
#include "platform/posix/descriptor_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace tavik {

namespace {

int ToDescriptor(PlatformHandle file) { return static_cast<int>(file) - 1; }

}  // namespace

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
