// POSIX diagnostics: a line for the terminal on standard error.
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

namespace tavik {

void WriteDiagnosticLine(const char* line) {
  if (line == nullptr) return;
  // One write for the line and its newline, so that lines from two threads never interleave.
  char buffer[1024];
  size_t length = std::strlen(line);
  if (length > sizeof(buffer) - 1) length = sizeof(buffer) - 1;
  std::memcpy(buffer, line, length);
  buffer[length] = '\n';
  ssize_t ignored = write(STDERR_FILENO, buffer, length + 1);
  (void)ignored;
}

}  // namespace tavik
