// POSIX input files for the tools: O_NONBLOCK so that a named pipe never holds the open, fstat before any read.
#include "platform/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavik {

InputFileResult ReadInputFile(const char* path, uint64_t limit, std::string& bytes) {
  bytes.clear();
  if (path == nullptr || path[0] == 0) return InputFileResult::CannotOpen;
  // Without O_NONBLOCK, opening a named pipe waits for a writer; with it the open returns at once and fstat
  // turns the pipe away.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EACCES || errno == EPERM ? InputFileResult::Denied : InputFileResult::CannotOpen;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return InputFileResult::NotRegularFile;
  }
  // The size on record is judged before a byte is read: a sparse file of gigabytes costs nothing.
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > limit) {
    close(fd);
    return InputFileResult::TooLarge;
  }
  // Reading stops one byte past the limit, so that a file that grew since the fstat is caught too.
  bytes.reserve(static_cast<size_t>(info.st_size));
  static char chunk[65536];
  while (bytes.size() <= limit) {
    uint64_t room = limit + 1 - bytes.size();
    ssize_t got = read(fd, chunk, room < sizeof(chunk) ? static_cast<size_t>(room) : sizeof(chunk));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      bytes.clear();
      return InputFileResult::CannotRead;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  if (bytes.size() > limit) {
    bytes.clear();
    return InputFileResult::TooLarge;
  }
  return InputFileResult::Read;
}

}  // namespace tavik
