// Reading files in the page's in-memory file system (POSIX calls on Emscripten's MEMFS), which holds the preloaded
// assets/ and project.tavikproj and the files dropped on the page; output_file.cpp writes. Reading, sizing and
// closing are the POSIX backend's own (platform/posix/descriptor_files.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/descriptor_files.h"

namespace tavik {

PlatformHandle OpenFileForReading(const char* path) {
  char posixPath[kPosixPathSize];
  if (!ToPosixPath(path, posixPath)) return 0;
  int fd = open(posixPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info;
  // Only regular files are level, pack and settings files; a folder is not.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return 0;
  }
  return FromReadDescriptor(fd);
}

}  // namespace tavik
