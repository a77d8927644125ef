// POSIX files: the engine's backslash paths become slash paths before opening. Reading, sizing and closing are in
// descriptor_files.cpp, shared with the web backend.
#include "platform/posix/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/descriptor_files.h"

namespace tavik {

PlatformHandle OpenFileForReading(const char* path) {
  char posixPath[kPosixPathSize];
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
  return FromReadDescriptor(fd);
}

bool SomethingIsAt(const char* path) {
  char posixPath[kPosixPathSize];
  struct stat info;
  return ToPosixPath(path, posixPath) && stat(posixPath, &info) == 0;
}

}  // namespace tavik
